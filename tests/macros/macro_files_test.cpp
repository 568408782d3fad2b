// Saving and loading the ten macro texts through their dialogues: names,
// the listing in print zones, what a load changes, and what it leaves.
#include "macros/macro_files.h"

#include <gtest/gtest.h>

#include <string>

#include "macros/macro_screen.h"
#include "support/scenario.h"

namespace telidx::macros {
namespace {

using console::PromptForm;
using screen_kit::Destination;

// Runs the save and load dialogues on scripted keys and checks the screen, the files in the
// scenario's directory and the ten texts held by the console. Both go through run, so a script
// must hold exactly the keys its dialogue takes: the name, Enter and, where a closing message
// waits, one key more. macroFile builds a file's bytes, one CR LF line per text, so that a load
// can be tested without a save. The console keeps its texts between dialogues, so tests that save
// first change them before loading, to prove that the load brought them back.
std::string macroFile(std::initializer_list<std::string_view> lines) {
    std::string bytes;
    for (const std::string_view line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

class MacroFilesTest : public testing::ScenarioTest {
  protected:
    // Takes either dialogue as a parameter and fails on a key left over, which catches one that
    // returned earlier than the script expects.
    template <typename Dialogue>
    Destination run(Dialogue dialogue, std::string_view script) {
        keys(script);
        const Destination next = dialogue(state());
        EXPECT_EQ(terminal().keysLeft(), 0u);
        return next;
    }
    Destination save(std::string_view script) { return run(saveMacros, script); }
    Destination load(std::string_view script) { return run(loadMacros, script); }

    // Gives every key its own text, such as "old4" for key 4, so that a text on the wrong key
    // shows.
    void defineAll(std::string_view prefix) {
        for (int k = 1; k <= 10; ++k)
            defineMacro(console(), k, std::string(prefix) + std::to_string(k));
    }
};

TEST_F(MacroFilesTest, SaveWritesTenLinesUnderTheFirstEightCharacters) {
    defineMacro(console(), 1, "ATDT 555");
    defineMacro(console(), 3, "a, \"quoted\" b");
    // The prompt row still shows all ten characters typed; only the file name is cut, to abcdefgh.
    // The blank after Enter answers the closing message.
    EXPECT_EQ(save("abcdefghij<Enter> "), Destination::MacroScreen);
    EXPECT_EQ(row(3), "PRESS ENTER ALONE TO RETURN TO MACRO MENU");
    EXPECT_EQ(row(4), "ENTER FILE NAME TO SAVE UNDER WITHOUT EXTENSION: abcdefghij");
    EXPECT_EQ(row(6), "FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
    EXPECT_EQ(cell(6, 1).fg, 15);
    EXPECT_EQ(dir().read("abcdefgh.MAC"),
              "ATDT 555\r\n\r\na, \"quoted\" b\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_FALSE(dir().exists("abcdefghij.MAC"));
}

TEST_F(MacroFilesTest, EmptySaveNameWritesNothing) {
    // The script has no closing key: an empty name returns at once, without a message to answer.
    EXPECT_EQ(save("<Enter>"), Destination::MacroScreen);
    EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
}

TEST_F(MacroFilesTest, UnwritableSaveSaysWhy) {
    // The directory is never created, so the write fails and row 7 gives the system's reason in
    // capitals.
    state().directory = platform::Directory(dir() / "nodir");
    EXPECT_EQ(save("k<Enter> "), Destination::MacroScreen);
    EXPECT_EQ(row(6), "FILE COULD NOT BE SAVED");
    EXPECT_EQ(row(7), "NO SUCH FILE OR DIRECTORY");
    EXPECT_EQ(row(8), "PRESS ANY KEY TO RETURN TO MACRO MENU...");
}

// The save keeps the first eight characters; a name whose file the load
// could not list or find is refused before anything is written.
TEST_F(MacroFilesTest, NamesWhoseFileTheLoadCouldNeverFindAreRefused) {
    // Where "../keys" would land if it were simply joined to the directory; the emptiness check
    // alone would not notice a file there.
    const std::filesystem::path outside = dir().path().parent_path() / "keys.MAC";
    // The quotes round "a,b" do not excuse its comma.
    for (const char* name : {"../keys", ".hidden", "sub/keys", "a\\b", "\"a,b\""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(save(std::string(name) + "<Enter> "), Destination::MacroScreen);
        EXPECT_EQ(row(6), "FILE COULD NOT BE SAVED");
        EXPECT_EQ(row(7), "A NAME MAY NOT START WITH A DOT NOR HOLD A COMMA, / OR \\");
        EXPECT_EQ(row(8), "PRESS ANY KEY TO RETURN TO MACRO MENU...");
        EXPECT_TRUE(std::filesystem::is_empty(dir().path()));
        EXPECT_FALSE(std::filesystem::exists(outside));
    }
}

TEST_F(MacroFilesTest, EveryFileThatIsSavedLoadsAgain) {
    struct Case {
        const char* typed;
        const char* typedAtTheLoad;  // the file's name as the listing shows it
    };
    // "abcdefg hij" is cut after its eighth character, the blank, so the load needs that blank
    // before the extension. "v1.2" shows that a dot inside the name does not count as an
    // extension.
    for (const Case& c : {Case{"my keys", "my keys.mac"}, Case{"abcdefg hij", "ABCDEFG .MAC"},
                          Case{"v1.2", "v1.2.mac"}, Case{"keys!", "KEYS!.MAC"}}) {
        SCOPED_TRACE(c.typed);
        defineMacro(console(), 1, c.typed);
        save(std::string(c.typed) + "<Enter> ");
        EXPECT_EQ(row(6), "FILE SAVED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
        // Without this change the last check would pass even if the load did nothing.
        defineMacro(console(), 1, "changed");
        load(std::string(c.typedAtTheLoad) + "<Enter> ");
        EXPECT_EQ(row(25), "FILE LOADED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
        EXPECT_EQ(console().keyMacros()[0], c.typed);
    }
}

TEST_F(MacroFilesTest, SavedTextsComeBackUnchanged) {
    defineAll("t");
    defineMacro(console(), 2, "x, \"y\" z");
    const console::Keyboard::MacroTexts saved = console().keyMacros();
    save("keys<Enter> ");
    defineAll("other");
    EXPECT_EQ(load("KEYS.MAC<Enter> "), Destination::MacroScreen);
    EXPECT_EQ(console().keyMacros(), saved);
    EXPECT_EQ(row(25), "FILE LOADED!! PRESS ANY KEY TO RETURN TO MACRO MENU...");
}

TEST_F(MacroFilesTest, LoadNeedsTheExtensionAndIgnoresCase) {
    dir().write("MYKEYS.MAC", macroFile({"one"}));
    // The extension is never supplied for the user, and the whole name must match:
    // "mykeys.mac.mac" fails although it begins with an existing file's name. An empty name also
    // ends in the not-found message, so it needs the closing key too.
    for (const char* name : {"mykeys", "MYKEYS", "", "mykeys.mac.mac"}) {
        SCOPED_TRACE(name);
        load(std::string(name) + "<Enter> ");
        EXPECT_EQ(row(25), "FILE NOT FOUND...PRESS ANY KEY TO RETURN TO MACRO MENU...");
        EXPECT_EQ(console().keyMacros()[0], "");
    }
    load("mykeys.mac<Enter> ");
    EXPECT_EQ(console().keyMacros()[0], "one");
}

TEST_F(MacroFilesTest, ShortFileChangesOnlyItsKeysAndTheyTypeAtOnce) {
    defineAll("old");
    // The third line is empty and so empties key 3, while keys 4 to 10 have no line and keep their
    // texts. Blanks round the second text are dropped, its comma is not.
    dir().write("THREE.MAC", macroFile({"new1", "  new, 2  ", ""}));
    load("three.mac<Enter> ");
    EXPECT_EQ(console().keyMacros()[0], "new1");
    EXPECT_EQ(console().keyMacros()[1], "new, 2");
    EXPECT_EQ(console().keyMacros()[2], "");
    for (int k = 4; k <= 10; ++k)
        EXPECT_EQ(console().keyMacros()[k - 1], "old" + std::to_string(k));
    // F1 types "new1", F3 nothing and F4 "old4", which together make "new1old4".
    keys("<F1><F3><F4><Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "new1old4");
}

TEST_F(MacroFilesTest, OnlyTenLinesAreReadAndLongLinesTypeFifteen) {
    // The first line has 19 characters: the key keeps all of them but types only the first 15. The
    // eleventh line has no key to go to.
    dir().write("LONG.MAC", macroFile({"a234567890123456789", "2", "3", "4", "5", "6", "7", "8",
                                       "9", "10", "eleven"}));
    load("long.mac<Enter> ");
    EXPECT_EQ(console().keyMacros()[0], "a234567890123456789");
    EXPECT_EQ(console().keyMacros()[9], "10");
    keys("<F1><Enter>");
    EXPECT_EQ(console().inputText("", PromptForm::Plain), "a23456789012345");
}

TEST_F(MacroFilesTest, ListingStandsFiveToARowAndIsSearchedWhole) {
    for (int i = 1; i <= 12; ++i) {
        // Two-digit numbers, K11 to K22, make the order by name the same as the order of creation.
        dir().write("K" + std::to_string(10 + i) + ".MAC", macroFile({"k" + std::to_string(i)}));
    }
    dir().write("NOTES.TXT", "x");
    load("k22.mac<Enter> ");
    // Zones are 14 columns wide and start at columns 1, 15, 29, 43 and 57. Twelve names therefore
    // fill two rows of five and leave K21 and K22 on the third.
    EXPECT_EQ(text(1, 1, 14), "K11.MAC       ");
    EXPECT_EQ(text(1, 15, 7), "K12.MAC");
    EXPECT_EQ(text(1, 57, 7), "K15.MAC");
    EXPECT_EQ(text(2, 1, 7), "K16.MAC");
    EXPECT_EQ(text(3, 1, 7), "K21.MAC");
    EXPECT_EQ(text(3, 15, 7), "K22.MAC");
    EXPECT_EQ(row(4), "");
    // K22.MAC was written with i = 12, so this text proves that the last name listed can be loaded
    // too.
    EXPECT_EQ(console().keyMacros()[0], "k12");
}

TEST_F(MacroFilesTest, NameEndingOnAZoneStartMovesOnToTheNextZone) {
    // Names of 14 characters (too long for 8.3, so listed whole) leave the
    // cursor on the first column of a zone, which is the zone they end in.
    for (const char* name : {"AAAAAAAAAA.MAC", "B.MAC", "CCCCCCCCCC.MAC", "D.MAC"}) {
        dir().write(name, macroFile({"x"}));
    }
    load("<Enter> ");
    // The first name fills columns 1 to 14 and leaves the cursor on 15, so the next name skips
    // that zone and starts at 29. The third ends with the cursor on 57, the last zone's start,
    // which pushes D.MAC to the next row.
    EXPECT_EQ(text(1, 1, 28), "AAAAAAAAAA.MAC              ");
    EXPECT_EQ(text(1, 29, 14), "B.MAC         ");
    EXPECT_EQ(text(1, 43, 38), "CCCCCCCCCC.MAC" + std::string(24, ' '));
    EXPECT_EQ(text(2, 1, 5), "D.MAC");
}

TEST_F(MacroFilesTest, NoScratchFileIsWrittenAndTheUsersOwnStays) {
    dir().write("macload.txt", "mine\r\n");
    dir().write("A.MAC", macroFile({"a"}));
    load("a.mac<Enter> ");
    load("nothere<Enter> ");
    EXPECT_EQ(dir().read("macload.txt"), "mine\r\n");
    // With the user's file gone, a load that wrote one of its own would now show; both spellings
    // are checked because file names may be case-sensitive.
    std::filesystem::remove(dir() / "macload.txt");
    load("a.mac<Enter> ");
    EXPECT_FALSE(dir().exists("macload.txt"));
    EXPECT_FALSE(dir().exists("MACLOAD.TXT"));
}

}  // namespace
}  // namespace telidx::macros
