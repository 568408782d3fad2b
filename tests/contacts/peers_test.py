"""The export and import of telidx against other programs.

The vCards the export writes are read by a vCard library (python3-vobject)
with every field checked, the CSV by Python's csv module, and both by another
address book program (abook). The vCards abook writes are imported. The
password prompt is typed at a real pseudo-terminal.

Run by CTest with Debian's /usr/bin/python3; TELIDX_BIN names the built
telidx. A missing peer fails the test: scripts/setup.sh installs them.
"""

import configparser
import csv
import os
import pty
import select
import shutil
import subprocess
import tempfile
import time
import unittest

import vobject

TELIDX = os.path.abspath(os.environ["TELIDX_BIN"])
ABOOK = shutil.which("abook")
FIELDS = ["Company", "First Name", "Last Name", "Title", "Address", "City", "State",
          "Zip Code", "Phone Number", "Comment"]

# Entries as code page 437 bytes: commas, semicolons, quotes, backslashes,
# letters and glyphs above 127, a comment long enough to be folded, a
# company without a name, and an entry with nothing in it.
BOOK = [
    [b"Acme, Inc.", b"Kari", b"Nordmann", b"Sales; \"chief\"", b"Storgata 1\\2", b"Oslo",
     b"", b"0150", b"+47 22 00 00 00", b"Likes \x9b, \x9c and \xab"],
    [b"Caf\x82 M\x81ller", b"J\x81rgen", b"Gro\xe1", b"\xe0\xe1\xe2 \xb0\xc4\xce", b"", b"",
     b"Bayern", b"", b"", (b"\x82\xc4 " * 85)[:255].rstrip()],
    [b"Only Company", b"", b"", b"", b"", b"", b"", b"", b"555", b""],
    [b""] * 10,
    # Control bytes, which go out as the glyphs the screens show for them.
    [b"\x01\x02\x03", b"Esc\x1b[2J", b"", b"tab\there", b"", b"", b"", b"", b"5\x0c", b"\x7f"],
]

# For abook, which neither unfolds lines nor undoes doubled quotes: short
# values with commas and semicolons only.
SHORT_BOOK = [
    [b"Acme, Inc.", b"Kari", b"Nordmann", b"Boss", b"Storgata 1", b"Oslo", b"Oslo",
     b"0150", b"+47 22 00 00 00", b"Likes tea, not coffee; \x82"],
    [b"", b"", b"Lee", b"", b"", b"", b"", b"", b"555", b""],
    [b""] * 10,
    [b"Solo AS", b"", b"", b"", b"", b"", b"", b"", b"", b"note"],
]


# The glyphs of the control bytes a field can hold (a tab stays a tab).
GLYPHS = dict(zip(
    [b for b in range(1, 32) if b not in (9, 10, 13, 26)] + [127],
    "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u2642\u2640\u266b\u263c"
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2190\u221f"
    "\u2194\u25b2\u25bc\u2302"))


def text(fields):
    return ["".join(GLYPHS.get(byte, bytes([byte]).decode("cp437")) for byte in field)
            for field in fields]


def book_file(entries, password_line=b"NOPASSWORD"):
    lines = [password_line] + [field for entry in entries for field in entry]
    return b"".join(line + b"\r\n" for line in lines)


def formatted_name(first, last, company):
    name = " ".join(part for part in (first, last) if part)
    return name or company


def vcard_unescape(value):
    out, i = [], 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            nxt = value[i + 1]
            out.append("\n" if nxt in "nN" else nxt)
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


class Peers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="telidx-peers-")
        self.env = dict(os.environ, HOME=self.dir, LC_ALL="C.UTF-8")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as out:
            out.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as source:
            return source.read()

    def telidx(self, *arguments, status=0):
        done = subprocess.run([TELIDX, *arguments], cwd=self.dir, capture_output=True,
                              env=self.env, stdin=subprocess.DEVNULL, timeout=120)
        self.assertEqual(done.returncode, status, done.stderr.decode(errors="replace"))
        return done

    def abook(self, *arguments):
        self.assertIsNotNone(ABOOK, "abook is not installed: run scripts/setup.sh")
        done = subprocess.run([ABOOK, "--convert", *arguments, "--outformat", "abook",
                               "--outfile", self.path("out.abook")],
                              cwd=self.dir, capture_output=True, env=self.env, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        records = configparser.ConfigParser(interpolation=None)
        with open(self.path("out.abook"), encoding="utf-8") as source:
            records.read_file(source)
        return [records[section] for section in records.sections() if section != "format"]

    def export_vcards(self, entries, *options):
        self.write("BOOK.FON", book_file(entries))
        self.telidx("--export-vcard", "BOOK.FON", *options, "-o", "book.vcf")
        with open(self.path("book.vcf"), encoding="utf-8", newline="") as source:
            return source.read()

    def check_vcards(self, version, *options):
        cards = list(vobject.readComponents(self.export_vcards(BOOK, *options)))
        self.assertEqual(len(cards), len(BOOK))
        for card, entry in zip(cards, BOOK):
            (company, first, last, title, address, city, state, zipcode, phone,
             comment) = text(entry)
            with self.subTest(card=first or company):
                self.assertEqual(card.version.value, version)
                self.assertEqual(card.fn.value, formatted_name(first, last, company))
                self.assertEqual(card.n.value.family, last)
                self.assertEqual(card.n.value.given, first)
                optional = {"org": [company] if company else None, "title": title or None,
                            "tel": phone or None, "note": comment or None}
                for name, expected in optional.items():
                    if expected is None:
                        self.assertNotIn(name, card.contents)
                    else:
                        self.assertEqual(getattr(card, name).value, expected, name)
                if address or city or state or zipcode:
                    adr = card.adr.value
                    self.assertEqual((adr.street, adr.city, adr.region, adr.code),
                                     (address, city, state, zipcode))
                else:
                    self.assertNotIn("adr", card.contents)

    def test_vcard_4_0_read_by_vobject(self):
        self.check_vcards("4.0")

    def test_vcard_3_0_read_by_vobject(self):
        self.check_vcards("3.0", "--vcard-version", "3.0")

    def test_csv_read_by_pythons_csv_module(self):
        self.write("BOOK.FON", book_file(BOOK))
        self.telidx("--export-csv", "BOOK.FON", "-o", "book.csv")
        with open(self.path("book.csv"), encoding="utf-8", newline="") as source:
            rows = list(csv.reader(source, strict=True))
        self.assertEqual(rows, [FIELDS] + [text(entry) for entry in BOOK])
        self.assertTrue(self.read("book.csv").endswith(b"\r\n"))

    def test_abook_reads_the_vcards(self):
        self.export_vcards(SHORT_BOOK)
        records = self.abook("--informat", "vcard", "--infile", "book.vcf")
        # abook keeps a card only when it has a name to show.
        named = [text(entry) for entry in SHORT_BOOK
                 if formatted_name(*text(entry)[1:3], text(entry)[0])]
        self.assertEqual(len(records), len(named))
        for record, entry in zip(records, named):
            (company, first, last, _, address, city, state, zipcode, phone, comment) = entry
            # abook leaves the vCard escapes in what it reads.
            got = {key: vcard_unescape(value) for key, value in record.items()}
            wanted = {"name": formatted_name(first, last, company), "address": address,
                      "city": city, "state": state, "zip": zipcode, "phone": phone,
                      "notes": comment}
            self.assertEqual(got, {key: value for key, value in wanted.items() if value})

    def test_abook_reads_the_csv(self):
        self.write("BOOK.FON", book_file(SHORT_BOOK))
        self.telidx("--export-csv", "BOOK.FON", "-o", "book.csv")
        records = self.abook("--informat", "allcsv", "--infile", "book.csv")
        # abook takes the columns by place (no header row; its own fields in
        # this order) and keeps a row only when its first column is filled.
        places = ["name", "email", "address", "address2", "city", "state", "zip", "country",
                  "phone", "workphone"]
        rows = [row for row in [FIELDS] + [text(entry) for entry in SHORT_BOOK] if row[0]]
        self.assertEqual(len(records), len(rows))
        for record, row in zip(records, rows):
            self.assertEqual(dict(record),
                             {key: value for key, value in zip(places, row) if value})

    def test_vcards_abook_writes_are_imported(self):
        self.write("people.abook", "\n".join([
            "[format]", "program=abook", "version=0.6.1", "",
            "[0]", "name=Jürgen Øberg", "email=j@example.de,jo@example.org",
            "address=Hauptstraße 5", "address2=Hinterhaus", "city=München", "state=Bayern",
            "zip=80331", "country=Germany", "phone=+49 89 1", "workphone=+49 89 2",
            "mobile=+49 170 3", "nick=jo", "notes=likes, commas; and semis", "",
            "[1]", "name=Ada Lovelace", "phone=+44 20 7946 0000", ""]).encode("utf-8"))
        self.assertIsNotNone(ABOOK, "abook is not installed: run scripts/setup.sh")
        subprocess.run([ABOOK, "--convert", "--informat", "abook", "--infile", "people.abook",
                        "--outformat", "vcard", "--outfile", "people.vcf"],
                       cwd=self.dir, env=self.env, check=True, timeout=120)
        done = self.telidx("--import", "people.vcf", "-o", "PEOPLE.FON")
        self.assertEqual(self.read("PEOPLE.FON"), book_file([
            # The mobile number dials; the other numbers, then the e-mail
            # addresses, then the rest follow the note.
            [b"", b"J\x81rgen", b"Oberg", b"", b"Hauptstra\xe1e 5, Hinterhaus", b"M\x81nchen",
             b"Bayern", b"80331", b"+49 170 3",
             b"likes, commas; and semis; TEL (home): +49 89 1; TEL (work): +49 89 2; "
             b"EMAIL: j@example.de; EMAIL (1): jo@example.org; NICKNAME: jo; Country: Germany"],
            [b"", b"Ada", b"Lovelace", b"", b"", b"", b"", b"", b"+44 20 7946 0000", b""],
        ]))
        report = done.stderr.decode("utf-8")
        self.assertIn("contact 1 (Jürgen Øberg):\n  Last Name: Ø→O\n", report)
        self.assertNotIn("contact 2", report)


class TerminalPrompt(unittest.TestCase):
    """The password is typed at a pseudo-terminal that is telidx's own."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="telidx-prompt-")
        with open(os.path.join(self.dir, "in.csv"), "w", encoding="utf-8", newline="") as out:
            out.write(",".join(FIELDS) + "\r\nAcme,Kari,,,,,,,,\r\n")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def at_terminal(self, arguments, answers):
        """Runs telidx on a terminal, types each answer after its prompt,
        and gives back the exit status and everything the terminal showed."""
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(self.dir)
                os.execv(TELIDX, [TELIDX, *arguments])
            finally:
                os._exit(127)
        shown = b""
        deadline = time.monotonic() + 60
        pending = list(answers)
        while True:
            ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
            if not ready:
                os.kill(pid, 9)
                self.fail("telidx waited for more than it was given: %r" % shown)
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
            if pending and shown.rstrip().endswith(pending[0][0]):
                os.write(fd, pending.pop(0)[1])
        os.close(fd)
        _, status = os.waitpid(pid, 0)
        return os.waitstatus_to_exitcode(status), shown

    def test_password_is_asked_twice_without_echo_and_opens_the_book(self):
        status, shown = self.at_terminal(
            ["--import", "in.csv", "-o", "LOCKED.FON", "--password"],
            [(b"Password for LOCKED.FON:", b"hunter2\r"),
             (b"The same password again:", b"hunter2\r")])
        self.assertEqual(status, 0, shown)
        self.assertNotIn(b"hunter2", shown)
        self.assertIn(b"1 contact written to LOCKED.FON", shown)
        with open(os.path.join(self.dir, "LOCKED.FON"), "rb") as source:
            self.assertTrue(source.readline().startswith(b"$argon2id$"))

        status, shown = self.at_terminal(["--export-csv", "LOCKED.FON"],
                                         [(b"Password for LOCKED.FON:", b"hunter3\r")])
        self.assertEqual(status, 1, shown)
        self.assertIn(b"LOCKED.FON: ACCESS DENIED", shown)

        status, shown = self.at_terminal(["--export-csv", "LOCKED.FON"],
                                         [(b"Password for LOCKED.FON:", b"hunter2\r")])
        self.assertEqual(status, 0, shown)
        self.assertIn(b"Acme,Kari,", shown)
        self.assertNotIn(b"hunter2", shown)

    def test_without_a_terminal_no_password_is_asked(self):
        done = subprocess.run([TELIDX, "--import", "in.csv", "-o", "LOCKED.FON", "--password"],
                              cwd=self.dir, capture_output=True, stdin=subprocess.DEVNULL,
                              start_new_session=True, timeout=120)
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"no password was typed", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "LOCKED.FON")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
