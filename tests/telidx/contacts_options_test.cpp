// TELIDX's command line for the contacts' export and import, through the
// program's one option table and parser: what each command line asks for
// or why it is refused, and the commands run on real files in a directory
// of their own.
#include "telidx/contacts_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <ostream>
#include <sstream>

#include "contacts/contacts_support.h"
#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "platform/directory_listing.h"
#include "platform/files.h"
#include "posix/descriptors.h"
#include "process/exit_status.h"
#include "support/temp_dir.h"
#include "telidx/about.h"
#include "text/field_reader.h"

namespace telidx::app {
namespace {

using contacts::testing::bookFile;
using contacts::testing::entryOf;
using contacts::testing::fieldsOf;
using contacts::testing::trickyEntries;
using phonebook::PhoneEntry;

// Checks TELIDX's command line on two levels that share the parser. requestFor turns arguments
// into a request and describes it in one line, so the table of cases needs only strings. The
// Commands fixture runs whole command lines through run() on files in a temporary directory, with
// passwords and standard input supplied by the test. Output is cleared at the start of each run(),
// but files, typed passwords, prompts and counters carry over, so the steps within a test build on
// each other.
std::string described(const contacts::ExportRequest& request) {
    std::string text =
        request.format == contacts::ExportFormat::Csv ? "export CSV" : "export vCard";
    if (request.format == contacts::ExportFormat::VCard) {
        text += request.version == contacts::VCardVersion::V3_0 ? " 3.0" : " 4.0";
    }
    // No output at all reads as "standard output", while an explicit "-" is kept as "-": at this
    // stage the two are still different requests, and the table has a case for each.
    return text + " of " + request.book + " to " + request.output.value_or("standard output");
}

// The output needs no fallback here, unlike an export's, because an import without --output is
// refused before a request is made.
std::string described(const contacts::ImportRequest& request) {
    return "import " + request.input + " to " + request.output +
           (request.password ? ", password" : "") + (request.split ? ", split" : "");
}

// What the arguments ask for, as text; "error: " and the message when the
// parser or the options taken together refuse them.
std::string requestFor(const std::vector<std::string>& arguments) {
    process::StringOutput out;
    process::StringOutput errors;
    const process::Invocation invocation =
        process::readInvocation(telidxAbout(), "telidx", arguments, out, errors);
    // The parser writes a prefix and a hint around its message, and only the message is kept: the
    // first line without "telidx: ". So "--bogus" gives "error: unrecognized option '--bogus'".
    if (invocation.exitStatus) {
        const std::string text = errors.str();
        return "error: " + text.substr(0, text.find('\n')).substr(std::string("telidx: ").size());
    }
    const auto request = requestOf(invocation.commandLine);
    // Options that parse singly but do not fit together are refused here. This message comes
    // without prefix or hint, so both kinds of refusal end up in the same form.
    if (const auto* error = std::get_if<process::UsageError>(&request)) {
        return "error: " + error->message;
    }
    const Request& asked = std::get<Request>(request);
    if (const auto* exported = std::get_if<contacts::ExportRequest>(&asked)) {
        return described(*exported);
    }
    if (const auto* imported = std::get_if<contacts::ImportRequest>(&asked)) {
        return described(*imported);
    }
    // A request that is neither an export nor an import is the one for the screens.
    return "screens";
}

// Declared early because tests above its definition build their input with it.
std::string csvOf(int rows);

// A phone book file's password line and entries, read as the load reads them.
struct BookRead {
    std::string passwordLine;
    std::vector<PhoneEntry> entries;
};

BookRead readBook(std::string_view fileText) {
    // One reader serves both steps below: opening the book takes the password line, and the
    // entries are read from where that left off, so the order cannot change.
    text::FieldReader file(fileText);
    const auto opened = phonebook::openPhoneBookFile(file);
    // Text that is not a phone book gives a marker instead of a password line, so a test's
    // comparison fails with a readable value rather than an exception.
    if (!std::holds_alternative<std::string_view>(opened)) return {"(no phone book)", {}};
    phonebook::PhoneBook book;
    const phonebook::EntriesRead read = phonebook::readPhoneBookEntries(file, book);
    BookRead result{std::string(std::get<std::string_view>(opened)), {}};
    // Entries in a phone book are numbered from 1, while the resulting vector starts at 0.
    for (int p = 1; p <= read.count; ++p) result.entries.push_back(book.entry(p));
    return result;
}

struct RequestCase {
    // The name also becomes part of the test's name, so it must be unique within the table and
    // hold only letters and digits.
    const char* name;
    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> arguments;
    std::string expected;
};

class RequestTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTest, AsksForOrRefuses) {
    EXPECT_EQ(requestFor(GetParam().arguments), GetParam().expected);
}

constexpr std::string_view kAnyCommand = "'--export-vcard', '--export-csv' or '--import'";

// An abbreviation is accepted when only one option starts with it: "--vc" is enough for
// --vcard-version, while "--v" also fits --version and "--export" fits two commands. TwoCommands
// also lacks an output, so its message shows that the clash of commands is reported first. The
// version holding an escape byte must come back with that byte spelled out as \x1B, so that it
// cannot steer the terminal the message is shown on.
INSTANTIATE_TEST_SUITE_P(
    ContactsOptions, RequestTest,
    ::testing::Values(
        RequestCase{"Nothing", {}, "screens"},
        RequestCase{"OnlyTheEndOfOptions", {"--"}, "screens"},
        RequestCase{
            "VCard", {"--export-vcard", "B.FON"}, "export vCard 4.0 of B.FON to standard output"},
        RequestCase{"VCardThreeToAFile",
                    {"--export-vcard=B.FON", "--vcard-version", "3.0", "--output=x.vcf"},
                    "export vCard 3.0 of B.FON to x.vcf"},
        RequestCase{"VersionsByTheirMajorNumber",
                    {"--vcard-version=3", "--export-vcard", "B"},
                    "export vCard 3.0 of B to standard output"},
        RequestCase{"VersionFour",
                    {"--export-vcard", "B", "--vcard-version", "4"},
                    "export vCard 4.0 of B to standard output"},
        RequestCase{"CsvWithTheOutputFirst",
                    {"-ox.csv", "--export-csv", "B.FON"},
                    "export CSV of B.FON to x.csv"},
        RequestCase{
            "StandardOutputNamed", {"--export-csv", "B", "-o", "-"}, "export CSV of B to -"},
        RequestCase{"Import",
                    {"--import", "in.vcf", "-o", "NEW.FON", "--password", "--split"},
                    "import in.vcf to NEW.FON, password, split"},
        RequestCase{"ImportOfStandardInput", {"--import", "-", "-o", "N"}, "import - to N"},
        RequestCase{"Abbreviated",
                    {"--imp=in.csv", "--o=N", "--pass", "--sp"},
                    "import in.csv to N, password, split"},
        RequestCase{
            "AbbreviatedCsv", {"--export-c=B", "--o=out.csv"}, "export CSV of B to out.csv"},
        RequestCase{"AbbreviatedVCard",
                    {"--export-v", "B", "--vc=3.0"},
                    "export vCard 3.0 of B to standard output"},
        RequestCase{"ValueMissing",
                    {"--export-vcard"},
                    "error: option '--export-vcard' requires an argument"},
        RequestCase{"Unknown", {"--bogus"}, "error: unrecognized option '--bogus'"},
        RequestCase{"NoShortHelp", {"-h"}, "error: invalid option -- 'h'"},
        RequestCase{"Operand", {"B.FON"}, "error: extra operand 'B.FON'"},
        RequestCase{"AmbiguousExport",
                    {"--export", "B"},
                    "error: option '--export' is ambiguous; possibilities: '--export-vcard' "
                    "'--export-csv'"},
        RequestCase{"AmbiguousV",
                    {"--v"},
                    "error: option '--v' is ambiguous; possibilities: '--version' "
                    "'--vcard-version'"},
        RequestCase{"OutputWithoutACommand",
                    {"-o", "x"},
                    "error: option '--output' goes with " + std::string(kAnyCommand)},
        RequestCase{"ImportWithoutItsBook",
                    {"--import", "x"},
                    "error: option '--import' needs '--output' (-o NAME.FON), the new phone book"},
        RequestCase{"VersionWithCsv",
                    {"--export-csv", "b", "--vcard-version", "3.0"},
                    "error: option '--vcard-version' goes with '--export-vcard'"},
        RequestCase{"VersionWithImport",
                    {"--import", "a", "-o", "N", "--vcard-version", "3.0"},
                    "error: option '--vcard-version' goes with '--export-vcard'"},
        RequestCase{"VersionAlone",
                    {"--vcard-version=3.0"},
                    "error: option '--vcard-version' goes with '--export-vcard'"},
        RequestCase{"VersionUnknown",
                    {"--export-vcard", "b", "--vcard-version", "2.1"},
                    "error: invalid argument '2.1' for '--vcard-version': 4.0 or 3.0"},
        RequestCase{"VersionWithAControlByte",
                    {"--export-vcard", "b", "--vcard-version", "\x1b[2J"},
                    "error: invalid argument '\\x1B[2J' for '--vcard-version': 4.0 or 3.0"},
        RequestCase{"SplitWithAnExport",
                    {"--export-csv", "b", "--split"},
                    "error: option '--split' goes with '--import'"},
        RequestCase{"PasswordWithAnExport",
                    {"--export-vcard", "b", "--password"},
                    "error: option '--password' goes with '--import'"},
        RequestCase{"SplitAlone", {"--split"}, "error: option '--split' goes with '--import'"},
        RequestCase{
            "PasswordAlone", {"--password"}, "error: option '--password' goes with '--import'"},
        RequestCase{"TwoCommands",
                    {"--import", "a", "--export-csv", "b"},
                    "error: options '--import' and '--export-csv' are two commands; give one"},
        RequestCase{"TheSameCommandTwice",
                    {"--export-csv", "a", "--export-csv", "b"},
                    "error: option '--export-csv' is given twice"},
        RequestCase{"OutputTwice",
                    {"--import", "a", "-o", "x", "-o", "y"},
                    "error: option '--output' is given twice"},
        RequestCase{"VersionTwice",
                    {"--export-vcard", "a", "--vcard-version=3", "--vcard-version=3"},
                    "error: option '--vcard-version' is given twice"},
        RequestCase{"FlagWithAValue",
                    {"--import", "a", "-o", "x", "--password=yes"},
                    "error: option '--password' doesn't allow an argument"}),
    [](const auto& info) { return std::string(info.param.name); });

// A directory, the three streams and the passwords the user will type; the
// command line read as the program reads it.
class Commands : public ::testing::Test {
  protected:
    Commands() {
        // Stands in for the user at the terminal. The prompt is recorded even when no answer is
        // left, and an empty queue gives nullopt, which the commands take as nothing typed.
        io_.askPassword = [this](std::string_view prompt) -> std::optional<std::string> {
            prompts_.emplace_back(prompt);
            if (typed_.empty()) return std::nullopt;
            std::string answer = typed_.front();
            typed_.pop_front();
            return answer;
        };
        io_.directory = dir_.path();
    }

    int run(const std::vector<std::string>& arguments) {
        // Cleared first so that out() and err() describe only the latest run. The queue typed_ and
        // the list prompts_ are left alone, and a test that compares prompts again must clear them
        // itself.
        answers_.clear();
        messages_.clear();
        err_.str("");
        out_.str("");
        const process::Invocation invocation =
            process::readInvocation(telidxAbout(), "telidx", arguments, answers_, messages_);
        // Help and refusals by the parser end here, before a command's streams could be asked for.
        if (invocation.exitStatus) return *invocation.exitStatus;
        // Handed over as a function and counted, so a test can tell that the streams are made just
        // for a command that needs them, and not for the screens, for help or for a refusal.
        const auto commandIo = [this]() -> contacts::CommandIo& {
            ++commandIoMade_;
            return io_;
        };
        return runInvocation(invocation, messages_, commandIo, [this] {
            ++screensRun_;
            return kScreensStatus;
        });
    }

    // Standard output and standard error: the program's own answers and
    // messages, then the command's streams.
    std::string out() const { return answers_.str() + out_.str(); }
    std::string err() const { return messages_.str() + err_.str(); }

    // Told apart from every status the commands give.
    static constexpr int kScreensStatus = 42;

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no particular order, so the names are sorted before tests
        // compare them with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    telidx::testing::TempDir dir_;
    process::StringOutput answers_;
    process::StringOutput messages_;
    // Standard input: a file of its own, outside the directory.
    void giveStandardInput(std::string_view text) {
        // This file lies in a second directory, so that files() does not list it among the results
        // of an import.
        stdinDir_.write("stdin", text);
        // standardInput_ owns the descriptor and io_.in only borrows its number, so the owner has
        // to stay in place while a command reads.
        standardInput_ = posix::UniqueFd(::open((stdinDir_ / "stdin").c_str(), O_RDONLY));
        io_.in = standardInput_.get();
    }

    telidx::testing::TempDir stdinDir_;
    posix::UniqueFd standardInput_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::deque<std::string> typed_;
    std::vector<std::string> prompts_;
    int screensRun_ = 0;
    int commandIoMade_ = 0;
    // Declared after out_ and err_ because it is bound to them. The descriptor -1 is not valid, so
    // a command that reads standard input fails unless the test has called giveStandardInput.
    contacts::CommandIo io_{-1, out_, err_, {}};
};

TEST_F(Commands, RoundTripsGiveBackTheSameFileByteForByte) {
    const std::string book = bookFile(trickyEntries());
    dir_.write("BOOK.FON", book);
    // All three exports write to book.vcf, the CSV one too, so the import has to recognise the
    // format by the content and not by the file's name. It also shows that an export may replace
    // an existing file.
    const std::vector<std::vector<std::string>> exports{
        {"--export-vcard", "BOOK.FON", "-o", "book.vcf"},
        {"--export-vcard", "BOOK.FON", "--vcard-version", "3.0", "-o", "book.vcf"},
        {"--export-csv", "BOOK.FON", "-o", "book.vcf"},
    };
    for (const auto& arguments : exports) {
        ASSERT_EQ(run(arguments), 0) << err();
        ASSERT_EQ(run({"--import", "book.vcf", "-o", "COPY.FON"}), 0) << err();
        EXPECT_EQ(dir_.read("COPY.FON"), book) << arguments[0];
        EXPECT_EQ(err(), "telidx: " + std::to_string(trickyEntries().size()) +
                             " contacts written to COPY.FON\n");
        // An import writes new books only, so the copy has to go before the next round.
        std::filesystem::remove(dir_ / "COPY.FON");
    }
}

TEST_F(Commands, ExportGoesToStandardOutputOrAFileAndFindsTheBookInAnyCase) {
    dir_.write("BOOK.FON", bookFile({contacts::testing::kKari}));
    // The file is BOOK.FON and is asked for in lower case; the export has to find it even where
    // the file system tells the two apart.
    ASSERT_EQ(run({"--export-csv", "book.fon"}), 0) << err();
    const std::string csv = out();
    EXPECT_TRUE(csv.starts_with("Company,First Name,Last Name,")) << csv;
    EXPECT_NE(csv.find("\"Acme, Inc.\",Kari,Nordmann,"), std::string::npos) << csv;
    ASSERT_EQ(run({"--export-csv", "BOOK.FON", "-o", "out.csv"}), 0);
    // With a file as output nothing may appear on standard output; the file then holds exactly
    // what standard output got before.
    EXPECT_EQ(out(), "");
    EXPECT_EQ(dir_.read("out.csv"), csv);
    // A Unix name, used as given: code page 437 has no Ø, the file system does.
    ASSERT_EQ(run({"--export-csv", "BOOK.FON", "-o", "Øl.csv"}), 0) << err();
    EXPECT_EQ(dir_.read("Øl.csv"), csv);
    ASSERT_EQ(run({"--export-vcard", "BOOK.FON", "-o", "-"}), 0);
    EXPECT_TRUE(out().starts_with("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kari Nordmann\r\n"));
    // Four runs have asked for the command's streams, each of them once.
    EXPECT_EQ(commandIoMade_, 4);
}

TEST_F(Commands, ExportTakesABookNameWithoutItsExtensionAndSaysWhatIsMissing) {
    dir_.write("BOOK.FON", bookFile({contacts::testing::kKari}));
    ASSERT_EQ(run({"--export-csv", "BOOK.FON"}), 0) << err();
    const std::string csv = out();
    // The bare name "book" is completed to BOOK.FON, and the output must be the same as with the
    // full name.
    ASSERT_EQ(run({"--export-csv", "book"}), 0) << err();
    EXPECT_EQ(out(), csv);

    // A file of the very name is taken as it is, even when BOOK.FON exists.
    dir_.write("book", "not a phone book");
    EXPECT_EQ(run({"--export-csv", "book"}), 1);
    EXPECT_EQ(out(), "");

    // The extension is added only to a name that has none: NONE is reported as NONE.FON, but
    // NONE.TXT stays as typed.
    EXPECT_EQ(run({"--export-vcard", "NONE"}), 1);
    EXPECT_EQ(err(), "telidx: NONE.FON: No such file or directory\n");
    EXPECT_EQ(run({"--export-vcard", "NONE.TXT"}), 1);
    EXPECT_EQ(err(), "telidx: NONE.TXT: No such file or directory\n");
}

TEST_F(Commands, ExportOfAProtectedBookAsksItsPassword) {
    // The two books cover both kinds of password line: SECRET.FON holds the line made by
    // makePasswordLine, PLAIN.FON holds the password itself as readable text.
    dir_.write("SECRET.FON", bookFile({contacts::testing::kKari},
                                      phonebook::makePasswordLine("open sesame").value()));
    dir_.write("PLAIN.FON", bookFile({contacts::testing::kKari}, "old plain"));

    // Only the case of the last letter is wrong, and that must be enough for a refusal.
    typed_ = {"open sesamE"};
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 1);
    EXPECT_EQ(err(), "telidx: SECRET.FON: ACCESS DENIED\n");
    EXPECT_EQ(out(), "");
    // A single prompt was made, so a wrong password is not asked for again.
    EXPECT_EQ(prompts_, std::vector<std::string>{"Password for SECRET.FON: "});

    // The queue is empty after the first run, so askPassword gives nullopt; this must be told
    // apart from a wrong password.
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 1);  // nothing typed
    EXPECT_EQ(err(), "telidx: SECRET.FON: no password was typed (it is asked at the terminal)\n");

    typed_ = {"open sesame"};
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 0) << err();
    EXPECT_NE(out().find("FN:Kari Nordmann"), std::string::npos);

    typed_ = {"old plain"};
    EXPECT_EQ(run({"--export-csv", "PLAIN.FON"}), 0) << err();

    // A book found as the load finds it is named as the directory spells it.
    prompts_.clear();
    typed_ = {"open sesame"};
    EXPECT_EQ(run({"--export-vcard", "secret"}), 0) << err();
    EXPECT_EQ(prompts_, std::vector<std::string>{"Password for SECRET.FON: "});
}

TEST_F(Commands, ExportSaysWhereTheBookStopsAsTheLoadWould) {
    // Index 100 is the 101st entry, the first one beyond what a book can hold, and it gets a name
    // of its own so that its absence from the export can be checked.
    std::vector<PhoneEntry> many(101, contacts::testing::kKari);
    many[100].firstName = "Number 101";
    dir_.write("MANY.FON", bookFile(many));
    // The only entry ends after two of its ten fields. It still counts as an entry, with the other
    // fields empty, which is why the warning speaks of 1 entry and the row holds just Acme and
    // Kari.
    dir_.write("CUT.FON", "NOPASSWORD\r\nAcme\r\nKari\r\n");
    dir_.write("EMPTY.FON", "");

    ASSERT_EQ(run({"--export-csv", "MANY.FON"}), 0);
    EXPECT_EQ(err(),
              "telidx: warning: MANY.FON holds more than 100 entries; the first 100 are "
              "exported, as the load reads them\n");
    EXPECT_EQ(out().find("Number 101"), std::string::npos);

    ASSERT_EQ(run({"--export-csv", "CUT.FON"}), 0);
    EXPECT_EQ(err(),
              "telidx: warning: CUT.FON stops early: its last entry is cut short, or a line "
              "holds bytes this program never writes; the 1 entries before that are "
              "exported, as the load takes them\n");
    EXPECT_NE(out().find("\r\nAcme,Kari,,,,,,,,\r\n"), std::string::npos) << out();

    // A book cut short is exported with a warning and status 0; an empty file has not even a
    // password line, so it is an error and nothing is exported.
    EXPECT_EQ(run({"--export-csv", "EMPTY.FON"}), 1);
    EXPECT_EQ(err(), "telidx: EMPTY.FON: not a phone book file: it is empty\n");
    EXPECT_EQ(run({"--export-csv", "NONE.FON"}), 1);
    EXPECT_TRUE(err().starts_with("telidx: NONE.FON: ")) << err();
}

TEST_F(Commands, ImportReportsEachChangedFieldAndReadsStandardInput) {
    giveStandardInput(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Łukasz Ørsted\r\nN:Ørsted;Łukasz;;;\r\n"
        "TEL;TYPE=cell:+48 1\r\nTEL;TYPE=work:+48 2\r\nEMAIL:l@example.pl\r\nEND:VCARD\r\n");
    ASSERT_EQ(run({"--import", "-", "-o", "polish"}), 0) << err();
    // The report quotes the name as it was in the card and then lists each field that changed. The
    // mobile number fills Phone Number; the work number and the e-mail address have no field of
    // their own and are added to the comment, so nothing from the card is lost.
    EXPECT_EQ(err(),
              "contact 1 (Łukasz Ørsted):\n"
              "  First Name: Ł→L\n"
              "  Last Name: Ø→O\n"
              "  Comment: added TEL (work), EMAIL\n"
              "telidx: 1 contact written to polish.FON\n");
    // The name "polish" was completed to polish.FON with its lower case kept.
    EXPECT_EQ(dir_.read("polish.FON"),
              bookFile({entryOf({"", "Lukasz", "Orsted", "", "", "", "", "", "+48 1",
                                 "TEL (work): +48 2; EMAIL: l@example.pl"})}));
}

// Each contact's report reaches standard error in one piece, as it is read.
TEST_F(Commands, TheReportIsWrittenAContactAtATime) {
    // Records each write that reaches the stream's buffer.
    class Writes : public std::stringbuf {
      public:
        std::vector<std::string> pieces;

      protected:
        // Inserting a string into a stream hands its whole text to xsputn, so a report written in
        // one insertion is recorded as one piece, and a report put together in several would show
        // up as several.
        std::streamsize xsputn(const char* text, std::streamsize count) override {
            pieces.emplace_back(text, static_cast<std::size_t>(count));
            return std::stringbuf::xsputn(text, count);
        }
    } writes;
    // The buffer is exchanged through std::ostream because the rdbuf of std::ostringstream takes
    // no argument and hides the one that does.
    std::ostream& err = err_;
    std::streambuf* const before = err.rdbuf(&writes);
    // The second contact needs no change and so gives no piece, yet the third is still called
    // contact 3: the numbers follow the rows and not the reports. The line break inside the quoted
    // note belongs to the field and does not start a new row.
    dir_.write("in.csv", "Last Name,Notes\r\nØst,\"a\nb\"\r\nLee,\r\nŁoś,\r\n");
    ASSERT_EQ(run({"--import", "in.csv", "-o", "NEW"}), 0);
    EXPECT_EQ(writes.pieces,
              (std::vector<std::string>{
                  "contact 1 (Øst):\n  Last Name: Ø→O\n  Comment: line breaks became blanks\n",
                  "contact 3 (Łoś):\n  Last Name: Ł→L; ś→s\n",
                  "telidx: 3 contacts written to NEW.FON\n"}));
    // err_ outlives the local buffer, so it must not be left pointing at it.
    err.rdbuf(before);
}

TEST_F(Commands, TheHundredAndFirstContactIsRefusedBeforeTheRestIsRead) {
    // The quote never closed after the 101st row is never reached.
    dir_.write("big.csv", csvOf(101) + "\"never closed\r\n");
    EXPECT_EQ(run({"--import", "big.csv", "-o", "BIG"}), 1);
    EXPECT_TRUE(err().starts_with("telidx: big.csv holds more than 100 contacts")) << err();
    // Only the input is there: the hundred contacts already read have not been written either.
    EXPECT_EQ(files(), std::vector<std::string>{"big.csv"});
}

TEST_F(Commands, ImportReadsExactlyTheFileItIsGiven) {
    dir_.write("in.csv", csvOf(1));
    // Unlike the book of an export, which is found in any case, the input of an import is opened
    // under exactly the name given.
    EXPECT_EQ(run({"--import", "IN.CSV", "-o", "NEW"}), 1);
    EXPECT_EQ(err(), "telidx: IN.CSV: No such file or directory\n");
    std::filesystem::create_directory(dir_ / "folder");
    // On Linux a directory can be opened for reading and fails only at the read, so the message
    // has to carry that later error.
    EXPECT_EQ(run({"--import", "folder", "-o", "NEW"}), 1);
    EXPECT_EQ(err(), "telidx: folder: Is a directory\n");
}

TEST_F(Commands, ImportSaysWhichCharacterSetItAssumedOrUsesTheOneNamed) {
    // Łódź, Kraków in ISO-8859-2.
    dir_.write("pl.csv",
               "City\r\n\xA3\xF3"
               "d\xBC\r\nKrak\xF3w\r\n");
    ASSERT_EQ(run({"--import", "pl.csv", "-o", "PL", "--charset", "ISO-8859-2"}), 0) << err();
    // The literal is split because d is a hexadecimal digit and would otherwise become part of the
    // \xA2 escape. Ł and ź are not in code page 437 and become L and z, while ó keeps its place as
    // the byte A2.
    EXPECT_EQ(readBook(dir_.read("PL.FON")).entries.at(0).city,
              "L\xA2"
              "dz");  // ó is 437's
    // A character set named by the user is no assumption, so there must be no note about one.
    EXPECT_EQ(err().find("read as"), std::string::npos) << err();

    ASSERT_EQ(run({"--import", "pl.csv", "-o", "GUESS"}), 0) << err();
    EXPECT_TRUE(err().starts_with("telidx: pl.csv: read as ")) << err();
    EXPECT_NE(err().find("; --charset=NAME names another)\n"), std::string::npos) << err();
    // Which set was guessed is left open; what counts is that the bytes of Kraków gave a letter
    // and not a replacement mark.
    EXPECT_EQ(readBook(dir_.read("GUESS.FON")).entries.at(1).city.find('?'), std::string::npos);

    EXPECT_EQ(run({"--import", "pl.csv", "-o", "NONE", "--charset", "NO-SUCH"}), 1);
    EXPECT_EQ(err(),
              "telidx: pl.csv: the character set NO-SUCH is not known to this system (iconv "
              "--list names those it knows)\n");
}

TEST_F(Commands, ExportOfAProtectedBookIsTheOwnersAlone) {
    // The umask belongs to the whole process, so it is set to a known value here and put back when
    // the test is left, also by a failed assertion. With 022 an ordinary new file gets 0644, which
    // differs from the 0600 of a protected one; under a stricter umask such as 077 the two would
    // look the same.
    struct UsualUmask {
        mode_t before = ::umask(022);
        ~UsualUmask() { ::umask(before); }
    } usualUmask;
    dir_.write("LOCKED.FON", bookFile({contacts::testing::kKari}, "plain secret"));
    dir_.write("OPEN.FON", bookFile({contacts::testing::kKari}));
    // One password is enough, since OPEN.FON has none to ask for.
    typed_ = {"plain secret"};
    ASSERT_EQ(run({"--export-csv", "LOCKED.FON", "-o", "locked.csv"}), 0) << err();
    ASSERT_EQ(run({"--export-csv", "OPEN.FON", "-o", "open.csv"}), 0) << err();
    const auto permissions = [this](const char* name) {
        return std::filesystem::status(dir_ / name).permissions() & std::filesystem::perms::all;
    };
    using std::filesystem::perms;
    EXPECT_EQ(permissions("locked.csv"), perms::owner_read | perms::owner_write);
    EXPECT_EQ(permissions("open.csv"),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
}

TEST_F(Commands, ImportWithAPasswordProtectsTheNewBook) {
    struct UsualUmask {
        mode_t before = ::umask(022);
        ~UsualUmask() { ::umask(before); }
    } usualUmask;
    dir_.write("in.csv",
               "Company,First Name,Last Name,Title,Address,City,State,Zip Code,"
               "Phone Number,Comment\r\nAcme,,,,,,,,,\r\n");
    // A new password is asked for twice, so both answers are queued.
    typed_ = {"Øl og brød", "Øl og brød"};
    ASSERT_EQ(run({"--import", "in.csv", "-o", "LOCKED.FON", "--password"}), 0) << err();
    EXPECT_EQ(prompts_,
              (std::vector<std::string>{"Password for LOCKED.FON: ", "The same password again: "}));
    EXPECT_NE(err().find("note: LOCKED.FON: the password holds letters"), std::string::npos);
    const BookRead book = readBook(dir_.read("LOCKED.FON"));
    // The new book holds a digest of the password and not its text, so the checks below go through
    // passwordMatches.
    EXPECT_TRUE(phonebook::isDigestLine(book.passwordLine));
    // The program's password entry types Ø as O and ø as o.
    EXPECT_TRUE(phonebook::passwordMatches(book.passwordLine, "Ol og brod"));
    // The capital counts: Ø became O, so the same password with a small o must fail.
    EXPECT_FALSE(phonebook::passwordMatches(book.passwordLine, "ol og brod"));
    EXPECT_EQ(fieldsOf(book.entries),
              fieldsOf({entryOf({"Acme", "", "", "", "", "", "", "", "", ""})}));
    // The owner's alone, as the program's own save makes a protected book,
    // whatever the umask; an unprotected import follows the umask.
    const auto permissions = [this](const char* name) {
        return std::filesystem::status(dir_ / name).permissions() & std::filesystem::perms::all;
    };
    EXPECT_EQ(permissions("LOCKED.FON"),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_EQ(run({"--import", "in.csv", "-o", "OPEN.FON"}), 0) << err();
    EXPECT_EQ(permissions("OPEN.FON"),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);

    // The answers differ, so the import must stop without leaving a file.
    typed_ = {"one", "two"};
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OTHER.FON", "--password"}), 1);
    EXPECT_EQ(err(), "telidx: OTHER.FON: the two passwords differ; nothing was written\n");
    // Both answers are the same, so the refusal can only come from the character itself, which has
    // no counterpart that the password entry could type.
    typed_ = {"王", "王"};
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OTHER.FON", "--password"}), 1);
    EXPECT_EQ(err(),
              "telidx: OTHER.FON: the password holds a character that the program's password "
              "entry cannot take\n");
    EXPECT_FALSE(dir_.exists("OTHER.FON"));
}

// Row i has the company "C" and i, and nothing else, so a test can check that contacts kept their
// order: csvOf(2) gives the header, then C1 and C2.
std::string csvOf(int rows) {
    std::string text =
        "Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone Number,Comment\r\n";
    for (int i = 1; i <= rows; ++i) text += "C" + std::to_string(i) + ",,,,,,,,,\r\n";
    return text;
}

// The load's search: the listing line of the file starts with the key.
bool loadFinds(const std::filesystem::path& directory, std::string_view name) {
    // The line break before the key ties the match to the start of a listing line, so a key found
    // in the middle of another line does not count.
    const std::string listing =
        platform::listDirectory(directory, "*.FON", platform::ListingForm::Full);
    return listing.find("\r\n" + phonebook::listingKey(name)) != std::string::npos;
}

TEST_F(Commands, MoreThanAHundredContactsAreRefusedUnlessSplit) {
    dir_.write("big.csv", csvOf(250));
    EXPECT_EQ(run({"--import", "big.csv", "-o", "BIG.FON"}), 1);
    EXPECT_EQ(err(),
              "telidx: big.csv holds more than 100 contacts; a phone book holds at most 100. Add "
              "--split to write BIG1.FON, BIG2.FON, ... of up to 100 entries each\n");
    // Without --split the import must not write a first book of a hundred and stop there; it
    // writes none.
    EXPECT_EQ(files(), std::vector<std::string>{"big.csv"});

    ASSERT_EQ(run({"--import", "big.csv", "-o", "BIG.FON", "--split"}), 0) << err();
    EXPECT_EQ(err(), "telidx: 250 contacts written to BIG1.FON, BIG2.FON, BIG3.FON\n");
    // Counts on across the three books, so the loop proves that no contact was lost, repeated or
    // moved at a border: BIG1 holds C1 to C100, BIG2 goes on at C101 and BIG3 at C201. After C250
    // the counter stands at 251.
    int next = 1;
    for (const std::string_view name : {"BIG1", "BIG2", "BIG3"}) {
        EXPECT_TRUE(loadFinds(dir_.path(), name)) << name;
        const BookRead book = readBook(dir_.read(std::string(name) + ".FON"));
        EXPECT_EQ(book.passwordLine, "NOPASSWORD");
        EXPECT_EQ(book.entries.size(), name == "BIG3" ? 50u : 100u);
        for (const PhoneEntry& entry : book.entries) {
            EXPECT_EQ(entry.company, "C" + std::to_string(next++));
        }
    }
    EXPECT_EQ(next, 251);
}

TEST_F(Commands, ExactlyAHundredContactsNeedNoSplit) {
    // Exactly at the limit, one contact fewer than the refused case, the book is written under its
    // plain name.
    dir_.write("full.csv", csvOf(100));
    ASSERT_EQ(run({"--import", "full.csv", "-o", "FULL"}), 0) << err();
    EXPECT_EQ(readBook(dir_.read("FULL.FON")).entries.size(), 100u);
    dir_.write("one.csv", csvOf(1));
    // With --split the number is added even when one book is enough, so the name does not depend
    // on how many contacts there are.
    ASSERT_EQ(run({"--import", "one.csv", "-o", "ONE", "--split"}), 0) << err();
    EXPECT_TRUE(dir_.exists("ONE1.FON"));
}

TEST_F(Commands, SplitNamesMustStayNamesTheLoadCanFind) {
    // SEVENCH has seven characters, so the numbers 1 to 9 still make eight, but 10 makes nine and
    // the load could not find that file. The contacts would fill eleven books; the message speaks
    // of ten because that is the first count whose name no longer fits.
    dir_.write("big.csv", csvOf(1001));
    EXPECT_EQ(run({"--import", "big.csv", "-o", "SEVENCH.FON", "--split"}), 1);
    EXPECT_EQ(err(),
              "telidx: with 10 numbered files the name may have at most 6 characters, so that "
              "SEVENCH10.FON is one the load can find\n");
    // The first nine names would have been valid, but none of those books may be left behind.
    EXPECT_EQ(files(), std::vector<std::string>{"big.csv"});
}

TEST_F(Commands, ImportWritesOnlyNewFilesWithNamesTheLoadCanFind) {
    dir_.write("in.csv", csvOf(2));
    dir_.write("old.fon", "NOPASSWORD\r\n");
    // The existing file differs from the requested name only in case, and the load does not tell
    // them apart, so it counts as the same book and must keep its content.
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OLD.FON"}), 1);
    EXPECT_NE(err().find("old.fon exists; the import writes new phone books only"),
              std::string::npos)
        << err();
    EXPECT_EQ(dir_.read("old.fon"), "NOPASSWORD\r\n");

    // Each name breaks the rule in its own way: nine characters, a blank, a comma, another
    // extension, nothing before the extension, a second dot and a backslash.
    for (const std::string_view bad :
         {"NINECHARS.FON", "TWO WORD.FON", "A,B.FON", "BOOK.TXT", ".FON", "a.b.FON", "X\\Y.FON"}) {
        EXPECT_EQ(run({"--import", "in.csv", "-o", std::string(bad)}), 1) << bad;
        EXPECT_NE(err().find("not a name the load can find"), std::string::npos) << bad;
    }
    std::filesystem::create_directory(dir_ / "sub");
    // The rule holds for the file name alone; a directory in front of it is allowed, and the lower
    // case is kept.
    ASSERT_EQ(run({"--import", "in.csv", "-o", "sub/new.fon"}), 0) << err();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sub" / "new.fon"));
    EXPECT_EQ(files(), (std::vector<std::string>{"in.csv", "old.fon", "sub"}));
}

TEST_F(Commands, TextThatIsNotContactsLeavesNoFileBehind) {
    dir_.write("broken.vcf", "BEGIN:VCARD\r\nFN:One\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Two\r\n");
    EXPECT_EQ(run({"--import", "broken.vcf", "-o", "NEW.FON"}), 1);
    // The report of each contact is written as it is read, before the error.
    EXPECT_EQ(err(),
              "contact 1 (One):\n  Last Name: the card's formatted name (it has no N)\n"
              "telidx: broken.vcf: line 4: this vCard has no END:VCARD\n");
    dir_.write("broken.csv", "Kundennummer,Farbe\r\n1,rot\r\n");
    EXPECT_EQ(run({"--import", "broken.csv", "-o", "NEW.FON"}), 1);
    EXPECT_TRUE(
        err().starts_with("telidx: broken.csv: line 1: the header row names no column the "
                          "import knows (it names \"Kundennummer\", \"Farbe\"); it knows "
                          "Company, First Name, Last Name,"))
        << err();
    // The first card of broken.vcf was valid, and still there is no NEW.FON: a new book is written
    // only after the whole input has been read.
    EXPECT_EQ(files(), (std::vector<std::string>{"broken.csv", "broken.vcf"}));
}

TEST_F(Commands, WithoutAnExportOrImportTheScreensRun) {
    EXPECT_EQ(run({}), kScreensStatus);
    EXPECT_EQ(run({"--"}), kScreensStatus);
    EXPECT_EQ(screensRun_, 2);
    // The screens do not use the command's streams, so these must not have been made.
    EXPECT_EQ(commandIoMade_, 0);
    EXPECT_EQ(err(), "");
    EXPECT_EQ(out(), "");
}

TEST_F(Commands, RefusalsAreUsageErrorsWithTheHintAndDoNothing) {
    dir_.write("BOOK.FON", bookFile({contacts::testing::kKari}));
    dir_.write("in.csv", csvOf(2));
    // The first command line is refused by the parser, the others by the check of the options
    // taken together; the user must see the same prefix, hint and status either way.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--frobnicate"}, "unrecognized option '--frobnicate'"},
        {{"--export-csv", "BOOK.FON", "--split", "-o", "out.csv"},
         "option '--split' goes with '--import'"},
        {{"-o", "out.csv"}, "option '--output' goes with " + std::string(kAnyCommand)},
        {{"--import", "in.csv", "-o", "NEW", "--export-csv", "BOOK.FON"},
         "options '--import' and '--export-csv' are two commands; give one"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(run(arguments), process::kExitUsage) << message;
        EXPECT_EQ(err(), "telidx: " + message + "\nTry 'telidx --help' for more information.\n");
        EXPECT_EQ(out(), "");
    }
    EXPECT_EQ(screensRun_, 0);
    EXPECT_EQ(commandIoMade_, 0);
    // Neither out.csv nor NEW.FON exists: although two of the command lines name a valid book or
    // input, a refusal comes before any file is written.
    EXPECT_EQ(files(), (std::vector<std::string>{"BOOK.FON", "in.csv"}));
}

TEST_F(Commands, HelpShowsEveryFormAndOption) {
    // This import has no output, and in.csv does not exist, but --help is answered before either
    // could matter.
    EXPECT_EQ(run({"--import", "in.csv", "--help"}), 0);
    const std::string help = out();
    EXPECT_EQ(help, process::helpText(telidxAbout(), "telidx"));
    EXPECT_EQ(commandIoMade_, 0);
    // The line break and indent in front tie each text to the start of a line, and the two blanks
    // behind an option separate it from its description, so a mention inside a sentence would not
    // match.
    for (const std::string_view line :
         {"Usage: telidx [OPTION]...\n",
          "\n  or:  telidx --export-vcard=BOOK [--vcard-version=3.0] [-o FILE]\n",
          "\n  or:  telidx --export-csv=BOOK [-o FILE]\n",
          "\n  or:  telidx --import=FILE -o NAME.FON [--password] [--split] [--charset=NAME]\n",
          "\n  -o, --output=FILE  ", "\n      --export-vcard=BOOK  ", "\n      --split  "}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(screensRun_, 0);
}

}  // namespace
}  // namespace telidx::app
