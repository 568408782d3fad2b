// The entry form behind a new phone book and behind adding entries: its
// rows, the "." that ends it, the full book and the closing lines.
#include "editing/entry_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/new_phone_book.h"
#include "support/scenario.h"

namespace telidx::editing {
namespace {

using screen_kit::Destination;
using testing::ScenarioTest;

// The keys of one completed form: each field typed and ended with Enter.
std::string formKeys(const std::vector<std::string>& fields) {
    std::string script;
    // A form always gets one Enter per field, however few values are given: {"A", "", "X"} types
    // three answers and then seven empty ones. The size check keeps a short list from being read
    // past its end.
    for (int f = 0; f < phonebook::PhoneEntry::kFieldCount; ++f) {
        if (f < static_cast<int>(fields.size())) script += fields[static_cast<std::size_t>(f)];
        script += "<Enter>";
    }
    return script;
}

class EntryFormTest : public ScenarioTest {
  protected:
    void fillBook(int n) {
        // Entries are added behind those already in the book, so a test that wants them from slot
        // 1 must start with a count of 0.
        for (int i = 1; i <= n; ++i) addEntry({"OLD" + std::to_string(i)});
    }
};

TEST_F(EntryFormTest, FormShowsItsPromptsRowByRow) {
    // Two answers leave the form waiting at the last name, so the run stops there and the
    // half-filled screen can be examined.
    keys("ACME<Enter>ANN<Enter>");
    runUntilKeysRunOut([&] { addEntries(state()); });
    EXPECT_EQ(text(1, 1, 1), "\xDA");
    EXPECT_EQ(text(24, 80, 1), "\xD9");
    EXPECT_EQ(cell(1, 1).fg, 14);
    EXPECT_EQ(text(3, 5, 36), "INPUT INFORMATION THAT YOU ARE ASKED");
    EXPECT_EQ(text(4, 5, 55), "WHEN YOU ARE FINISHED ENTER A '.' AT THE COMPANY PROMPT");
    EXPECT_EQ(cell(3, 5).fg, 12);
    EXPECT_EQ(cell(3, 5).bg, 0);
    EXPECT_EQ(text(9, 5, 24), "INPUT COMPANY NAME: ACME");
    EXPECT_EQ(text(10, 5, 21), "INPUT FIRST NAME: ANN");
    EXPECT_EQ(text(11, 5, 18), "INPUT LAST NAME:  ");
    EXPECT_EQ(text(12, 5, 10), "          ");  // asked only once the last name is in
    EXPECT_EQ(console().cursorRow(), 11);
    // The prompt starts in column 5 and is 17 characters long with its blank, so typing begins in
    // column 22.
    EXPECT_EQ(console().cursorColumn(), 22);
}

TEST_F(EntryFormTest, EveryFieldGoesToItsRowAndSlot) {
    const std::vector<std::string> fields{"ACME",        "ANN", "LEE",   "CEO",      "1 MAIN ST",
                                          "SPRINGFIELD", "IL",  "62701", "555-1234", "GOLF"};
    // One complete form and the first answer of a second one. The entry is already in the book
    // while the next form is still open, so it is stored at the end of its own form and not when
    // entering ends.
    keys(formKeys(fields) + "NEXT<Enter>");
    runUntilKeysRunOut([&] { addEntries(state()); });
    // Stops the test here if nothing was stored, since the comparisons below would have no entry
    // to look at.
    ASSERT_EQ(book().entryCount(), 1);
    for (int f = 1; f <= 10; ++f) {
        // Fields are numbered from 1 in the order of the prompts, the vector from 0.
        EXPECT_EQ(book().entry(1).field(f), fields[static_cast<std::size_t>(f - 1)]) << f;
    }
    EXPECT_TRUE(state().bookChanged);
    // The second form stands fresh, on its second row.
    EXPECT_EQ(text(9, 5, 24), "INPUT COMPANY NAME: NEXT");
    EXPECT_EQ(text(10, 5, 18), "INPUT FIRST NAME: ");
}

TEST_F(EntryFormTest, AddingBehindTenShowsTheSizeOfTheWholeBook) {
    fillBook(10);
    // Two full forms, the full stop at the third company prompt, and one key for the closing
    // lines.
    keys(formKeys({"A", "", "X"}) + formKeys({"B", "", "Y"}) + ".<Enter>" + "k");
    EXPECT_EQ(addEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), 12);
    EXPECT_EQ(book().entry(10).company, "OLD10");
    // The new entries go into slots 11 and 12, behind the ten old ones.
    EXPECT_EQ(book().entry(11).company, "A");
    EXPECT_EQ(book().entry(12).lastName, "Y");
    // The "." form shows only its first prompt, then the closing lines.
    EXPECT_EQ(text(9, 5, 21), "INPUT COMPANY NAME: .");
    EXPECT_EQ(text(10, 5, 18), std::string(18, ' '));
    EXPECT_EQ(text(20, 5, 34), "YOU HAVE FINISHED ENTERING RECORDS");
    // The number is that of the whole book, 10 old and 2 new entries, and not of those typed in
    // this session.
    EXPECT_EQ(text(21, 5, 29), "YOU HAVE ENTERED  12 RECORDS ");
    EXPECT_EQ(text(23, 5, 39), "PRESS ANY KEY TO RETURN TO EDIT MENU...");
    EXPECT_EQ(cell(21, 5).fg, 12);
}

TEST_F(EntryFormTest, OnlyAFullStopAloneEndsEntering) {
    // The first three company names contain a full stop but are not equal to it, so each is kept
    // as an entry; only the fourth ends the entering.
    keys(formKeys({".."}) + formKeys({".A"}) + formKeys({"A."}) + ".<Enter>k");
    addEntries(state());
    EXPECT_EQ(book().entryCount(), 3);
    EXPECT_EQ(book().entry(1).company, "..");
    EXPECT_EQ(book().entry(2).company, ".A");
    EXPECT_EQ(book().entry(3).company, "A.");
}

TEST_F(EntryFormTest, HundredEntriesEndWithoutAFullStop) {
    // 97 entries leave room for exactly three forms. No full stop is queued, so the "k" must go to
    // the closing lines; if another form were opened, it would be typed into that form instead.
    fillBook(97);
    keys(formKeys({"X98"}) + formKeys({"X99"}) + formKeys({"X100"}) + "k");
    EXPECT_EQ(addEntries(state()), Destination::EditMenu);
    EXPECT_EQ(terminal().keysLeft(), 0u);
    EXPECT_EQ(book().entryCount(), 100);
    EXPECT_EQ(book().entry(100).company, "X100");
    EXPECT_EQ(text(21, 5, 30), "YOU HAVE ENTERED  100 RECORDS ");
    // The closing lines stand on the last form, under its filled prompts.
    EXPECT_EQ(text(18, 5, 15), "INPUT COMMENT: ");
}

class NewPhoneBookTest : public EntryFormTest {};

TEST_F(NewPhoneBookTest, AskedOverTheMainMenu) {
    // Colour 13 is set beforehand to show that the question is written in the colour in effect and
    // brings none of its own.
    console().setColor(13, 0);
    keys("n");
    EXPECT_EQ(startNewPhoneBook(state()), Destination::MainMenu);
    EXPECT_EQ(text(19, 3, 44), "IF YOU CONTINUE CURRENT ENTRIES WILL BE LOST");
    EXPECT_EQ(text(20, 3, 26), "DO YOU WANT TO CONTINUE?  ");  // the key is not echoed
    EXPECT_EQ(cell(19, 3).fg, 13);
}

TEST_F(NewPhoneBookTest, NKeepsTheBookAnyOtherKeyEmptiesIt) {
    struct Case {
        std::string answer;
        bool keeps;
    };
    // Only "n" in either case keeps the book; Enter and Esc drop it like any other key.
    for (const Case& c : {Case{"n", true}, Case{"N", true}, Case{"<Enter>", false},
                          Case{"y", false}, Case{"x", false}, Case{"<Esc>", false}}) {
        // Each round needs the same start. With the count at 0 the three entries go back into
        // slots 1 to 3, and the flag and the password line are set again because the round before
        // may have changed them.
        book().setEntryCount(0);
        fillBook(3);
        state().bookChanged = false;
        state().keepPasswordLine("$argon2id$of-the-file-it-came-from");
        keys(c.answer);
        // The entry form opens only when the book is dropped, so only then are a full stop and a
        // closing key needed. In the other case they would be left over and fail the check on the
        // keys.
        if (!c.keeps) keys(".<Enter>k");
        EXPECT_EQ(startNewPhoneBook(state()), Destination::MainMenu) << c.answer;
        EXPECT_EQ(terminal().keysLeft(), 0u) << c.answer;
        EXPECT_EQ(book().entryCount(), c.keeps ? 3 : 0) << c.answer;
        EXPECT_EQ(state().bookChanged, !c.keeps) << c.answer;
        // A new book is saved on a termination signal without the password
        // of the file the old book came from.
        EXPECT_EQ(state().loadedPasswordLine.view() == "NOPASSWORD", !c.keeps) << c.answer;
        EXPECT_EQ(book().entry(2).company, "OLD2") << c.answer;  // nothing is erased
    }
    // These lines belong to the last round, where Esc dropped the book and no entry was typed. The
    // closing prompt does not mention the edit menu, as this command returns to the main menu.
    EXPECT_EQ(text(21, 5, 27), "YOU HAVE ENTERED  0 RECORDS");
    EXPECT_EQ(text(23, 5, 28), "PRESS ANY KEY TO CONTINUE...");
}

TEST_F(NewPhoneBookTest, TypedEntriesStartAtTheFirstSlot) {
    fillBook(5);
    keys("y" + formKeys({"NEW", "", "ONE"}) + ".<Enter>k");
    startNewPhoneBook(state());
    // The count starts again from 0, so one form makes a book of one entry, written over the old
    // slot 1.
    EXPECT_EQ(book().entryCount(), 1);
    EXPECT_EQ(book().entry(1).company, "NEW");
    // An empty answer is stored as an empty field, and nothing of the old entry shows through.
    EXPECT_EQ(book().entry(1).firstName, "");
    EXPECT_EQ(book().entry(1).lastName, "ONE");
    EXPECT_EQ(text(21, 5, 28), "YOU HAVE ENTERED  1 RECORDS ");
}

}  // namespace
}  // namespace telidx::editing
