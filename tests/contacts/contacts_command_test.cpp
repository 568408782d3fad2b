// The export and import commands on real files in a directory of their own.
#include "contacts/contacts_command.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>

#include "contacts/phone_book_text.h"
#include "contacts_support.h"
#include "phonebook/password.h"
#include "phonebook/phone_book_file.h"
#include "platform/directory_listing.h"
#include "support/temp_dir.h"

namespace telidx::contacts {
namespace {

using phonebook::PhoneEntry;
using testing::bookFile;
using testing::entryOf;
using testing::fieldsOf;
using testing::trickyEntries;

TEST(CommandLine, ParsesTheCommandsAndTheirOptions) {
    // The vector parameter lets each check pass a plain braced list of arguments.
    const auto parsed = [](std::vector<std::string_view> arguments) {
        return parseCommandLine(arguments);
    };
    // No arguments at all is a result of its own and not a usage error.
    EXPECT_TRUE(std::holds_alternative<NoCommand>(parsed({})));
    EXPECT_TRUE(std::holds_alternative<HelpRequest>(parsed({"--help"})));

    // std::get throws when the parser returned another kind of request, which fails the test, so
    // no separate check of the kind is needed.
    const auto vcard = std::get<ExportRequest>(parsed({"--export-vcard", "B.FON"}));
    EXPECT_EQ(vcard.format, ExportFormat::VCard);
    EXPECT_EQ(vcard.book, "B.FON");
    EXPECT_FALSE(vcard.output);
    EXPECT_EQ(vcard.version, VCardVersion::V4_0);

    // A value may follow its option as the next argument or after an equals sign; both forms are
    // mixed here on purpose.
    const auto three = std::get<ExportRequest>(
        parsed({"--export-vcard=B.FON", "--vcard-version", "3.0", "--output=x.vcf"}));
    EXPECT_EQ(three.book, "B.FON");
    EXPECT_EQ(three.version, VCardVersion::V3_0);
    EXPECT_EQ(three.output, "x.vcf");

    // The short option takes its value without a space, and options may come before the command.
    const auto csv = std::get<ExportRequest>(parsed({"-ox.csv", "--export-csv", "B.FON"}));
    EXPECT_EQ(csv.format, ExportFormat::Csv);
    EXPECT_EQ(csv.output, "x.csv");

    const auto import = std::get<ImportRequest>(
        parsed({"--import", "in.vcf", "-o", "NEW.FON", "--password", "--split"}));
    EXPECT_EQ(import.input, "in.vcf");
    EXPECT_EQ(import.output, "NEW.FON");
    EXPECT_TRUE(import.password);
    EXPECT_TRUE(import.split);
    // A lone dash must be read as the value of --import and not as an unknown option.
    EXPECT_EQ(std::get<ImportRequest>(parsed({"--import", "-", "-o", "N"})).input, "-");
}

// Each message is compared whole, so a change of wording in the parser must be made here too.
TEST(CommandLine, WrongArgumentsSayWhatIsWrong) {
    const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases{
        {{"--export-vcard"}, "--export-vcard needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"B.FON"}, "unexpected argument B.FON"},
        {{"-o", "x"}, "say --export-vcard, --export-csv or --import"},
        {{"--import", "x"}, "--import needs -o NAME.FON, the new phone book"},
        {{"--export-csv", "b", "--vcard-version", "3.0"},
         "--vcard-version goes with --export-vcard"},
        {{"--export-vcard", "b", "--vcard-version", "2.1"},
         "--vcard-version is 4.0 or 3.0, not 2.1"},
        {{"--export-csv", "b", "--split"}, "--password and --split go with --import"},
        {{"--import", "a", "--export-csv", "b"}, "a command is given twice"},
        {{"--import", "a", "-o", "x", "-o", "y"}, "-o is given twice"},
        {{"--import", "a", "-o", "x", "--password=yes"}, "--password takes no value"},
    };
    for (const auto& [arguments, message] : cases) {
        const CommandLine command = parseCommandLine(arguments);
        // This must be an ASSERT: the std::get on the next line would throw for any other result.
        ASSERT_TRUE(std::holds_alternative<UsageError>(command)) << message;
        EXPECT_EQ(std::get<UsageError>(command).message, message);
    }
}

// A directory, the three streams and the passwords the user will type.
class Commands : public ::testing::Test {
  protected:
    Commands() {
        // Stands in for the terminal prompt. Each call records its prompt and takes the next
        // answer from typed_; with none left it returns nullopt, which the commands see as nothing
        // typed.
        io_.askPassword = [this](std::string_view prompt) -> std::optional<std::string> {
            prompts_.emplace_back(prompt);
            if (typed_.empty()) return std::nullopt;
            std::string answer = typed_.front();
            typed_.pop_front();
            return answer;
        };
        // File names in the arguments are looked up in the temporary directory, the same one the
        // tests read and write through dir_.
        io_.directory = dir_.path();
    }

    // Both output streams are emptied first, so checks see the last run only. The prompts, the
    // typed answers and the standard input are not reset and carry over between runs in one test.
    int run(std::vector<std::string_view> arguments) {
        err_.str("");
        out_.str("");
        return runCommandLine(arguments, io_);
    }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            names.push_back(entry.path().filename().string());
        }
        // The order of a directory iteration is unspecified, so the names are sorted to compare
        // with a fixed list. Subdirectories are listed by name too, but not their contents.
        std::sort(names.begin(), names.end());
        return names;
    }

    telidx::testing::TempDir dir_;
    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::deque<std::string> typed_;
    std::vector<std::string> prompts_;
    // Must stay below the three streams: members are built in the order of declaration, and this
    // one is bound to them.
    CommandIo io_{in_, out_, err_, {}};
};

TEST_F(Commands, RoundTripsGiveBackTheSameFileByteForByte) {
    const std::string book = bookFile(trickyEntries());
    dir_.write("BOOK.FON", book);
    // All three exports use the name book.vcf, even the CSV one, so the import has to tell the
    // format from the content and not from the ending. It also shows that an export writes over an
    // existing file.
    const std::vector<std::vector<std::string_view>> exports{
        {"--export-vcard", "BOOK.FON", "-o", "book.vcf"},
        {"--export-vcard", "BOOK.FON", "--vcard-version", "3.0", "-o", "book.vcf"},
        {"--export-csv", "BOOK.FON", "-o", "book.vcf"},
    };
    for (const auto& arguments : exports) {
        ASSERT_EQ(run(arguments), 0) << err_.str();
        ASSERT_EQ(run({"--import", "book.vcf", "-o", "COPY.FON"}), 0) << err_.str();
        // Comparing the raw bytes covers the password line and the line ends as well as the
        // fields.
        EXPECT_EQ(dir_.read("COPY.FON"), book) << arguments[0];
        EXPECT_EQ(err_.str(), "telidx: " + std::to_string(trickyEntries().size()) +
                                  " contacts written to COPY.FON\n");
        // The import refuses to write over an existing phone book, so the next round would fail if
        // the copy stayed.
        std::filesystem::remove(dir_ / "COPY.FON");
    }
}

TEST_F(Commands, ExportGoesToStandardOutputOrAFileAndFindsTheBookInAnyCase) {
    dir_.write("BOOK.FON", bookFile({testing::kKari}));
    // The file is BOOK.FON, so the lower-case name must be matched without regard to case even
    // where the file system tells them apart.
    ASSERT_EQ(run({"--export-csv", "book.fon"}), 0) << err_.str();
    // Copied now because the next run empties out_; the copy is compared with the file written
    // below.
    const std::string csv = out_.str();
    EXPECT_TRUE(csv.starts_with("Company,First Name,Last Name,")) << csv;
    EXPECT_NE(csv.find("\"Acme, Inc.\",Kari,Nordmann,"), std::string::npos) << csv;
    ASSERT_EQ(run({"--export-csv", "BOOK.FON", "-o", "out.csv"}), 0);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(dir_.read("out.csv"), csv);
    // A dash as the output name means standard output, just as leaving out -o does.
    ASSERT_EQ(run({"--export-vcard", "BOOK.FON", "-o", "-"}), 0);
    EXPECT_TRUE(out_.str().starts_with("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Kari Nordmann\r\n"));
}

TEST_F(Commands, ExportOfAProtectedBookAsksItsPassword) {
    // SECRET.FON holds the password line that makePasswordLine builds, while PLAIN.FON holds its
    // password as plain text. The export must accept both kinds.
    dir_.write("SECRET.FON",
               bookFile({testing::kKari}, phonebook::makePasswordLine("open sesame").value()));
    dir_.write("PLAIN.FON", bookFile({testing::kKari}, "old plain"));

    // Only the case of the last letter is wrong, so the match must be case-sensitive.
    typed_ = {"open sesamE"};
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 1);
    EXPECT_EQ(err_.str(), "telidx: SECRET.FON: ACCESS DENIED\n");
    EXPECT_EQ(out_.str(), "");
    // A single prompt shows that a wrong password is not asked for again. The list grows over the
    // whole test, so this check only holds after the first run.
    EXPECT_EQ(prompts_, std::vector<std::string>{"Password for SECRET.FON: "});

    // The first run used up the only typed answer, so the prompt now returns nullopt, which has a
    // message of its own.
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 1);  // nothing typed
    EXPECT_EQ(err_.str(),
              "telidx: SECRET.FON: no password was typed (it is asked at the terminal)\n");

    typed_ = {"open sesame"};
    EXPECT_EQ(run({"--export-vcard", "SECRET.FON"}), 0) << err_.str();
    EXPECT_NE(out_.str().find("FN:Kari Nordmann"), std::string::npos);

    typed_ = {"old plain"};
    EXPECT_EQ(run({"--export-csv", "PLAIN.FON"}), 0) << err_.str();
}

TEST_F(Commands, ExportSaysWhereTheBookStopsAsTheLoadWould) {
    std::vector<PhoneEntry> many(101, testing::kKari);
    // Index 100 is the 101st entry, the first one past the limit. Its own name lets the test see
    // that it is left out.
    many[100].firstName = "Number 101";
    dir_.write("MANY.FON", bookFile(many));
    // The entry has two of its ten fields. It still counts as one entry, and its missing fields
    // are exported empty.
    dir_.write("CUT.FON", "NOPASSWORD\r\nAcme\r\nKari\r\n");
    dir_.write("EMPTY.FON", "");

    ASSERT_EQ(run({"--export-csv", "MANY.FON"}), 0);
    EXPECT_EQ(err_.str(),
              "telidx: warning: MANY.FON holds more than 100 entries; the first 100 are "
              "exported, as the load reads them\n");
    EXPECT_EQ(out_.str().find("Number 101"), std::string::npos);

    // A cut or overfull book is still a success with a warning; only an empty or absent file gives
    // 1.
    ASSERT_EQ(run({"--export-csv", "CUT.FON"}), 0);
    EXPECT_EQ(err_.str(),
              "telidx: warning: CUT.FON stops early: its last entry is cut short, or a line "
              "holds bytes this program never writes; the 1 entries before that are "
              "exported, as the load takes them\n");
    EXPECT_NE(out_.str().find("\r\nAcme,Kari,,,,,,,,\r\n"), std::string::npos) << out_.str();

    EXPECT_EQ(run({"--export-csv", "EMPTY.FON"}), 1);
    EXPECT_EQ(err_.str(), "telidx: EMPTY.FON: not a phone book file: it is empty\n");
    EXPECT_EQ(run({"--export-csv", "NONE.FON"}), 1);
    // Only the start of the message is compared; the rest is left open.
    EXPECT_TRUE(err_.str().starts_with("telidx: NONE.FON: ")) << err_.str();
}

TEST_F(Commands, ImportReportsEachChangedFieldAndReadsStandardInput) {
    // The Polish and Danish letters are ones that code page 437 lacks, so the import must replace
    // them and report each replacement under its contact and field.
    in_.str(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Łukasz Ørsted\r\nN:Ørsted;Łukasz;;;\r\n"
        "TEL;TYPE=cell:+48 1\r\nTEL;TYPE=work:+48 2\r\nEMAIL:l@example.pl\r\nEND:VCARD\r\n");
    // The name is given without an ending, and the import adds .FON to it.
    ASSERT_EQ(run({"--import", "-", "-o", "polish"}), 0) << err_.str();
    EXPECT_EQ(err_.str(),
              "contact 1 (Łukasz Ørsted):\n"
              "  First Name: Ł→L\n"
              "  Last Name: Ø→O\n"
              "  Comment: added TEL (work), EMAIL\n"
              "telidx: 1 contact written to polish.FON\n");
    // The mobile number becomes the number to dial; the work number and the e-mail address have no
    // field of their own and go into the comment with their labels.
    EXPECT_EQ(dir_.read("polish.FON"),
              bookFile({entryOf({"", "Lukasz", "Orsted", "", "", "", "", "", "+48 1",
                                 "TEL (work): +48 2; EMAIL: l@example.pl"})}));
}

TEST_F(Commands, ImportWithAPasswordProtectsTheNewBook) {
    dir_.write("in.csv",
               "Company,First Name,Last Name,Title,Address,City,State,Zip Code,"
               "Phone Number,Comment\r\nAcme,,,,,,,,,\r\n");
    // The import asks twice, so two equal answers are queued.
    typed_ = {"Øl og brød", "Øl og brød"};
    ASSERT_EQ(run({"--import", "in.csv", "-o", "LOCKED.FON", "--password"}), 0) << err_.str();
    EXPECT_EQ(prompts_,
              (std::vector<std::string>{"Password for LOCKED.FON: ", "The same password again: "}));
    EXPECT_NE(err_.str().find("note: the password holds letters"), std::string::npos);
    const PhoneBookText book = readPhoneBookText(dir_.read("LOCKED.FON"));
    // The file must hold a digest of the password and not the text that was typed.
    EXPECT_TRUE(phonebook::isDigestLine(book.passwordLine));
    // The program's password entry types Ø as O and ø as o.
    EXPECT_TRUE(phonebook::passwordMatches(book.passwordLine, "Ol og brod"));
    // Ø was turned into a capital O, so the same text with a small o must not match.
    EXPECT_FALSE(phonebook::passwordMatches(book.passwordLine, "ol og brod"));
    EXPECT_EQ(fieldsOf(book.entries),
              fieldsOf({entryOf({"Acme", "", "", "", "", "", "", "", "", ""})}));

    // The first answer differs from the second, and the import has to stop before it creates the
    // file.
    typed_ = {"one", "two"};
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OTHER.FON", "--password"}), 1);
    EXPECT_EQ(err_.str(), "telidx: the two passwords differ; nothing was written\n");
    // The two answers are equal, so it is the character check that refuses them and not the
    // comparison.
    typed_ = {"王", "王"};
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OTHER.FON", "--password"}), 1);
    EXPECT_EQ(err_.str(),
              "telidx: the password holds a character that the program's password entry "
              "cannot take\n");
    // Checked once for both refused imports above, since they name the same file.
    EXPECT_FALSE(dir_.exists("OTHER.FON"));
}

std::string csvOf(int contacts) {
    std::string text =
        "Company,First Name,Last Name,Title,Address,City,State,Zip Code,Phone Number,Comment\r\n";
    // Each row holds the company and nine commas, which makes ten cells to match the header. The
    // numbers C1, C2 and so on let a test follow the order of the contacts.
    for (int i = 1; i <= contacts; ++i) text += "C" + std::to_string(i) + ",,,,,,,,,\r\n";
    return text;
}

// The load's search: the listing line of the file starts with the key.
bool loadFinds(const std::filesystem::path& directory, std::string_view name) {
    const std::string listing =
        platform::listDirectory(directory, "*.FON", platform::ListingForm::Full);
    // The line break before the key ties the match to the start of a listing line, so a key in the
    // middle of a line does not count.
    return listing.find("\r\n" + phonebook::listingKey(name)) != std::string::npos;
}

// 250 contacts fill two books of 100 and a third of 50. Without --split the import names the files
// it would write and writes none.
TEST_F(Commands, MoreThanAHundredContactsAreRefusedUnlessSplit) {
    dir_.write("big.csv", csvOf(250));
    EXPECT_EQ(run({"--import", "big.csv", "-o", "BIG.FON"}), 1);
    EXPECT_EQ(err_.str(),
              "telidx: big.csv holds 250 contacts; a phone book holds at most 100. Add --split "
              "to write BIG1.FON to BIG3.FON, 3 files of up to 100 entries each\n");
    EXPECT_EQ(files(), std::vector<std::string>{"big.csv"});

    ASSERT_EQ(run({"--import", "big.csv", "-o", "BIG.FON", "--split"}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "telidx: 250 contacts written to BIG1.FON, BIG2.FON, BIG3.FON\n");
    // The counter runs on across the three books, so a contact that is lost, doubled or out of
    // order shows up at once.
    int next = 1;
    for (const std::string_view name : {"BIG1", "BIG2", "BIG3"}) {
        EXPECT_TRUE(loadFinds(dir_.path(), name)) << name;
        const PhoneBookText book = readPhoneBookText(dir_.read(std::string(name) + ".FON"));
        EXPECT_EQ(book.passwordLine, "NOPASSWORD");
        EXPECT_EQ(book.entries.size(), name == "BIG3" ? 50u : 100u);
        for (const PhoneEntry& entry : book.entries) {
            EXPECT_EQ(entry.company, "C" + std::to_string(next++));
        }
    }
    // Started at 1 and raised once per entry, the counter ends at 251 only if all 250 were read
    // back.
    EXPECT_EQ(next, 251);
}

// The limit itself is allowed: 100 contacts fit one book, and the name FULL gets its .FON without
// a number.
TEST_F(Commands, ExactlyAHundredContactsNeedNoSplit) {
    dir_.write("full.csv", csvOf(100));
    ASSERT_EQ(run({"--import", "full.csv", "-o", "FULL"}), 0) << err_.str();
    EXPECT_EQ(readPhoneBookText(dir_.read("FULL.FON")).entries.size(), 100u);
    dir_.write("one.csv", csvOf(1));
    ASSERT_EQ(run({"--import", "one.csv", "-o", "ONE", "--split"}), 0) << err_.str();
    // With --split the name is numbered even when a single file is enough.
    EXPECT_TRUE(dir_.exists("ONE1.FON"));
}

TEST_F(Commands, SplitNamesMustStayNamesTheLoadCanFind) {
    // 1001 contacts need 11 books, so the numbers take two characters. With at most 8 before the
    // ending, 6 are left for the name, and SEVENCH has 7.
    dir_.write("big.csv", csvOf(1001));
    EXPECT_EQ(run({"--import", "big.csv", "-o", "SEVENCH.FON", "--split"}), 1);
    EXPECT_EQ(err_.str(),
              "telidx: with 11 numbered files the name may have at most 6 characters, so that "
              "SEVENCH11.FON is one the load can find\n");
    EXPECT_EQ(files(), std::vector<std::string>{"big.csv"});
}

TEST_F(Commands, ImportWritesOnlyNewFilesWithNamesTheLoadCanFind) {
    dir_.write("in.csv", csvOf(2));
    // The existing file differs from the requested name only in case, and that must count as the
    // same name.
    dir_.write("old.fon", "NOPASSWORD\r\n");
    EXPECT_EQ(run({"--import", "in.csv", "-o", "OLD.FON"}), 1);
    EXPECT_NE(err_.str().find("old.fon exists; the import writes new phone books only"),
              std::string::npos)
        << err_.str();
    // The refused import must leave the old book's content as it was.
    EXPECT_EQ(dir_.read("old.fon"), "NOPASSWORD\r\n");

    // In turn: nine characters, a space, a comma, another ending, no name before the ending, a
    // second dot and a backslash.
    for (const std::string_view bad :
         {"NINECHARS.FON", "TWO WORD.FON", "A,B.FON", "BOOK.TXT", ".FON", "a.b.FON", "X\\Y.FON"}) {
        EXPECT_EQ(run({"--import", "in.csv", "-o", bad}), 1) << bad;
        EXPECT_NE(err_.str().find("not a name the load can find"), std::string::npos) << bad;
    }
    std::filesystem::create_directory(dir_ / "sub");
    // A directory before the name is accepted, and the lower-case ending is kept as typed.
    ASSERT_EQ(run({"--import", "in.csv", "-o", "sub/new.fon"}), 0) << err_.str();
    EXPECT_TRUE(std::filesystem::exists(dir_ / "sub" / "new.fon"));
    // The top directory gained only sub, so none of the refused names left a file behind.
    EXPECT_EQ(files(), (std::vector<std::string>{"in.csv", "old.fon", "sub"}));
}

TEST_F(Commands, TextThatIsNotContactsLeavesNoFileBehind) {
    dir_.write("broken.vcf", "BEGIN:VCARD\r\nFN:One\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Two\r\n");
    EXPECT_EQ(run({"--import", "broken.vcf", "-o", "NEW.FON"}), 1);
    EXPECT_EQ(err_.str(), "telidx: broken.vcf: line 4: this vCard has no END:VCARD\n");
    // The header names two columns of this program's layout and misses the others; the message
    // gives Last Name as the first one missing.
    dir_.write("broken.csv", "Company,First Name\r\n");
    EXPECT_EQ(run({"--import", "broken.csv", "-o", "NEW.FON"}), 1);
    EXPECT_TRUE(
        err_.str().starts_with("telidx: broken.csv: line 1: the header row does not "
                               "name Last Name"))
        << err_.str();
    EXPECT_EQ(files(), (std::vector<std::string>{"broken.csv", "broken.vcf"}));
}

TEST_F(Commands, UsageErrorsAndHelp) {
    // Wrong arguments return 2, which sets them apart from the 1 of a command that was understood
    // but failed.
    EXPECT_EQ(run({"--frobnicate"}), 2);
    EXPECT_EQ(err_.str(),
              "telidx: unknown option --frobnicate\nTry 'telidx --help' for the commands.\n");
    EXPECT_EQ(run({"--help"}), 0);
    // Help that was asked for goes to standard output and returns 0, while usage errors go to the
    // error stream.
    EXPECT_EQ(out_.str(), usageText());
    EXPECT_NE(out_.str().find("--import FILE -o NAME.FON [--password] [--split]"),
              std::string::npos);
}

}  // namespace
}  // namespace telidx::contacts
