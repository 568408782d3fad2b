// Dialling through a modem on a real pseudo-terminal pair: the bytes on the
// line, the initialisation once per run, the redial pause, the dialling box,
// and the port's failures. The program runs on a scripted terminal and a
// virtual clock that note, at every key wait and every sleep, whether the
// port is held, so a port left open behind the listing shows up.
#include "dialer/modem_dialling.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/keys.h"
#include "dialer/dialer_listing.h"
#include "dialer/pty_modem.h"
#include "support/scenario.h"
#include "terminal/scripted_terminal.h"

namespace telidx::dialer {
namespace {

using namespace std::chrono_literals;
using console::Screen;
using screen_kit::Destination;
using testing::PtyModem;
using testing::UniqueFd;

constexpr std::string_view kInit = "AT S7=45 S0=0 V1 X1";

// The scripted terminal, with a look at the program before every blocking
// key read.
class ObservingTerminal final : public console::Terminal {
  public:
    explicit ObservingTerminal(std::function<void()> beforeWait)
        : beforeWait_(std::move(beforeWait)) {}
    terminal::ScriptedTerminal& script() { return script_; }

    void present(const Screen& screen) override { script_.present(screen); }
    std::optional<console::Key> readKey(console::Wait wait) override {
        if (wait == console::Wait::Block) beforeWait_();
        return script_.readKey(wait);
    }
    std::optional<console::Key> readKeyOrInput(int fd, std::chrono::milliseconds timeout) override {
        return script_.readKeyOrInput(fd, timeout);
    }
    void discardTypeahead() override { script_.discardTypeahead(); }
    void bell() override { script_.bell(); }
    void checkTerminated() override { script_.checkTerminated(); }
    void finish(const Screen& screen) override { script_.finish(screen); }

  private:
    std::function<void()> beforeWait_;
    terminal::ScriptedTerminal script_;
};

// The virtual clock, with a look at the program before every sleep.
class ObservingClock final : public console::Clock {
  public:
    explicit ObservingClock(std::function<void(double seconds)> beforeSleep)
        : beforeSleep_(std::move(beforeSleep)) {}

    double secondsSinceMidnight() override { return clock_.secondsSinceMidnight(); }
    void sleep(double seconds) override {
        beforeSleep_(seconds);
        clock_.sleep(seconds);
    }
    double totalSlept() const { return clock_.totalSlept(); }

  private:
    std::function<void(double)> beforeSleep_;
    console::VirtualClock clock_;
};

class ModemDiallingTest : public testing::ScenarioTest {
  protected:
    struct KeyWait {
        double slept;  // virtual seconds slept before this wait
        bool portHeld;
        bool boxShown;
        bool listingShown;
        std::string firstRow;
    };
    struct Sleep {
        double seconds;
        bool portHeld;
    };

    explicit ModemDiallingTest(PtyModem::Behaviour behaviour = PtyModem::Behaviour::AnswerOk)
        : ScenarioTest([this] {
              return testing::Seams{
                  std::make_unique<ObservingTerminal>([this] { noteKeyWait(); }),
                  std::make_unique<ObservingClock>([this](double s) { noteSleep(s); })};
          }),
          modem_(behaviour) {
        std::filesystem::create_directory(lockDirectory());
        state().modem = {modem_.slavePath() + ":9600,N,8,1", "ATDT", std::string(kInit)};
    }

    PtyModem& modem() { return modem_; }
    std::filesystem::path lockDirectory() const { return dir() / "locks"; }
    const std::vector<KeyWait>& keyWaits() const { return keyWaits_; }
    const std::vector<Sleep>& sleeps() const { return sleeps_; }

    terminal::ScriptedTerminal& script() { return terminalAs<ObservingTerminal>().script(); }
    void keys(std::string_view typed) { script().type(typed); }
    void keysAhead(std::string_view typed) { script().typeAhead(typed); }

    // The dialer was left after a message that waited for a key pressed once
    // it showed: the key typed ahead of it was dropped.
    void expectAKeyPressedOnceShownDismissed(std::string_view message, int discards) {
        EXPECT_EQ(script().keysLeft(), 0u);
        EXPECT_EQ(script().discardCount(), discards);
        EXPECT_EQ(script().presentedAtLastDiscard().rowText(1).rfind(message, 0), 0u)
            << script().presentedAtLastDiscard().rowText(1);
    }
    void addEntry(const std::string& first, const std::string& last, const std::string& phone) {
        ScenarioTest::addEntry({"", first, last, "", "", "", "", "", phone});
    }

    // Runs the dialer until the key script is used up: the screen then shows
    // what the program waits on.
    void runDialerUntilKeysRunOut(const ModemTimeouts& timeouts = {}) {
        EXPECT_THROW(runDialer(state(), timeouts), terminal::ScriptExhausted);
    }

    // The port counts as held while its flock is taken or a lock file stands.
    bool portHeld() const {
        return modem_.portLocked() || !std::filesystem::is_empty(lockDirectory());
    }

    // Every key wait shows either the dialling box with the port open, or no
    // box with the port closed.
    void expectPortOpenExactlyWhileTheBoxWaits() const {
        for (std::size_t i = 0; i < keyWaits_.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "key wait " << i << ": " << keyWaits_[i].firstRow);
            EXPECT_EQ(keyWaits_[i].portHeld, keyWaits_[i].boxShown);
        }
    }

    std::vector<KeyWait> boxWaits() const {
        std::vector<KeyWait> waits;
        std::copy_if(keyWaits_.begin(), keyWaits_.end(), std::back_inserter(waits),
                     [](const KeyWait& wait) { return wait.boxShown; });
        return waits;
    }

    static std::string line(std::string_view command) { return std::string(command) + "\r"; }

  private:
    void noteKeyWait() {
        const bool box = screen().cellAt(10, 22).glyph == 177 && text(11, 23, 10) == "   DIALING";
        keyWaits_.push_back({clockAs<ObservingClock>().totalSlept(), portHeld(), box,
                             !box && text(2, 32, 19) == "PHONE BOOK LISTINGS", row(1)});
    }
    void noteSleep(double seconds) { sleeps_.push_back({seconds, portHeld()}); }

    PtyModem modem_;
    std::vector<KeyWait> keyWaits_;
    std::vector<Sleep> sleeps_;
};

TEST_F(ModemDiallingTest, InitialisesOnceThenSendsOnlyDialCommandsForRedialAndAnotherEntry) {
    addEntry("ANN", "SMITH", "555-0101");
    addEntry("BOB", "JONES", "555-0202");
    keys("<F1>rx<Down><F1>y<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);

    const std::string expected =
        line(kInit) + line("ATDT555-0101") + line("ATDT555-0101") + line("ATDT555-0202");
    EXPECT_EQ(modem().received(expected.size()), expected);
    EXPECT_TRUE(state().modemInitialised);

    expectPortOpenExactlyWhileTheBoxWaits();
    ASSERT_EQ(boxWaits().size(), 3u);
    EXPECT_TRUE(keyWaits().back().listingShown);
    EXPECT_FALSE(portHeld());
}

TEST_F(ModemDiallingTest, TheEntryBesideTheMarkerIsDialledOnEveryPage) {
    for (int p = 1; p <= 12; ++p) {
        addEntry("P" + std::to_string(p), "X", "555-" + std::to_string(1000 + p));
    }
    // Page one, third row: entry 3. The page comes back with the marker on
    // top; Enter turns to page two, whose second row is entry 11.
    keys("<Down><Down><F1>x<Enter><Down><F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);

    const std::string expected = line(kInit) + line("ATDT555-1003") + line("ATDT555-1011");
    EXPECT_EQ(modem().received(expected.size()), expected);
}

TEST_F(ModemDiallingTest, RedialWaitsThreeSecondsWithThePortClosed) {
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>RRx<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);

    const std::string expected =
        line(kInit) + line("ATDT555-0101") + line("ATDT555-0101") + line("ATDT555-0101");
    EXPECT_EQ(modem().received(expected.size()), expected);

    const std::vector<KeyWait> boxes = boxWaits();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_GE(boxes[1].slept - boxes[0].slept, 3.0);
    EXPECT_GE(boxes[2].slept - boxes[1].slept, 3.0);
    ASSERT_FALSE(sleeps().empty());
    for (const Sleep& sleep : sleeps()) EXPECT_FALSE(sleep.portHeld);
    expectPortOpenExactlyWhileTheBoxWaits();
}

TEST_F(ModemDiallingTest, TheSeparatorsOfANumberAreSentAsTypedAfterTheDialPrefix) {
    state().modem.dialPrefix = "ATDP";
    addEntry("ANN", "SMITH", "(0 30) 123-45 67");
    keys("<F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);

    const std::string expected = line(kInit) + line("ATDP(0 30) 123-45 67");
    EXPECT_EQ(modem().received(expected.size()), expected);
}

TEST_F(ModemDiallingTest, OnlyDialCharactersReachTheLineWhileTheScreensShowTheNumberAsStored) {
    const std::string stored = "1-800-FLOWERS ext. 12;W!";
    addEntry("ANN", "SMITH", stored);
    keys("<F1>");
    runDialerUntilKeysRunOut();
    const std::string expected = line(kInit) + line("ATDT1-800-3569377 , 129");
    EXPECT_EQ(modem().received(expected.size()), expected);
    EXPECT_EQ(text(6, 47, static_cast<int>(stored.size())), stored) << "the listing behind the box";
}

TEST_F(ModemDiallingTest, ANumberWithNothingThatDialsHasNoNumberToDial) {
    addEntry("ANN", "SMITH", " ;-() !@");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(row(1), "THERE IS NO NUMBER TO DIAL FOR THIS LISTING...");
    EXPECT_FALSE(keyWaits().back().portHeld);
    EXPECT_EQ(modem().received(kInit.size() + 1), line(kInit)) << "no dial command";
}

TEST_F(ModemDiallingTest, TheDiallingBoxStandsOverTheListing) {
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(screen().cellAt(10, 22).glyph, 177);
    EXPECT_EQ(screen().cellAt(14, 58).glyph, 177);
    EXPECT_EQ(screen().cellAt(12, 22).glyph, 177);
    EXPECT_EQ(screen().cellAt(10, 22).fg, 12);
    EXPECT_EQ(text(11, 23, 35), "   DIALING ANN SMITH               ");
    EXPECT_EQ(text(12, 23, 35), "   PRESS 'r' TO REDIAL OR ANY      ");
    EXPECT_EQ(text(13, 23, 35), "   OTHER KEY TO CLOSE COM PORT     ");
    EXPECT_EQ(screen().cellAt(11, 23).fg, 11);
    EXPECT_EQ(screen().cellAt(13, 57).fg, 11);
    // Around the box the listing stays.
    EXPECT_EQ(text(2, 32, 19), "PHONE BOOK LISTINGS");
    EXPECT_EQ(text(6, 8, 9), "ANN SMITH");
    EXPECT_EQ(screen().cellAt(12, 10).glyph, ' ');
    EXPECT_EQ(screen().cellAt(12, 6).glyph, 179);
}

struct BoxNameCase {
    const char* name;
    std::string first;
    std::string last;
    std::string shown;
    friend void PrintTo(const BoxNameCase& c, std::ostream* os) { *os << c.name; }
};

class DiallingBoxNameTest : public ModemDiallingTest,
                            public ::testing::WithParamInterface<BoxNameCase> {};

TEST_P(DiallingBoxNameTest, ShowsTheDisplayNameUpTo23CharactersElseTheLastName) {
    const BoxNameCase& name = GetParam();
    addEntry(name.first, name.last, "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    const int length = static_cast<int>(name.shown.size());
    EXPECT_EQ(text(11, 34, length), name.shown);
    EXPECT_EQ(screen().cellAt(11, 34).fg, 10);
    EXPECT_EQ(screen().cellAt(11, 34).bg, 5);
    EXPECT_EQ(screen().cellAt(11, 33 + length).bg, 5);
    if (34 + length <= 57) {
        EXPECT_EQ(screen().cellAt(11, 34 + length).bg, 0);
        EXPECT_EQ(screen().cellAt(11, 34 + length).glyph, ' ');
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, DiallingBoxNameTest,
    ::testing::Values(BoxNameCase{"DisplayNameOf23", "ABCDEFGHIJK", "LMNOPQRSTUV",
                                  "ABCDEFGHIJK LMNOPQRSTUV"},
                      BoxNameCase{"DisplayNameOf24", "ABCDEFGHIJKL", "MNOPQRSTUVW", "MNOPQRSTUVW"},
                      BoxNameCase{"LongLastNameAlone", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
                      BoxNameCase{"NoNames", "", "", " "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemDiallingTest, AnEntryWithoutANumberAfterTheFirstOpeningLeavesTheModemInitialised) {
    addEntry("ANN", "SMITH", "");
    addEntry("BOB", "JONES", "555-0202");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(row(1), "THERE IS NO NUMBER TO DIAL FOR THIS LISTING...");
    EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(screen().cellAt(1, 1).fg, 11);
    EXPECT_FALSE(keyWaits().back().portHeld);
    EXPECT_TRUE(state().modemInitialised);
    EXPECT_EQ(modem().received(kInit.size() + 1), line(kInit));

    keys("<Down><F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);
    const std::string expected = line(kInit) + line("ATDT555-0202");
    EXPECT_EQ(modem().received(expected.size()), expected);
}

// Every message that nothing was dialled waits for a key pressed once it
// shows: a key typed while the program worked does not take it away unseen.
TEST_F(ModemDiallingTest, AKeyTypedBeforeAFailureShowsDoesNotDismissIt) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string_view keys;
        std::string message;
    };
    const phonebook::ModemConfig modemConfig = state().modem;
    const Case cases[] = {
        {"no modem", [&] { state().modem = phonebook::ModemConfig::none(); }, "<F1>",
         std::string(kNoModemMessage)},
        {"a row without an entry", [] {}, "<Down><F1>", std::string(kNoNumberMessage)},
        {"an entry without a number", [&] { book().entry(1).phoneNumber.clear(); }, "<F1>",
         std::string(kNoNumberMessage)},
        {"a port that cannot be opened",
         [&] { state().modem.portSpec = (dir() / "no-such-port").string() + ":9600,N,8,1"; },
         "<F1>", "CANNOT USE THE MODEM PORT " + (dir() / "no-such-port").string() + ": "},
    };
    int discards = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        book() = phonebook::PhoneBook{};
        addEntry("ANN", "SMITH", "555-0101");
        state().modem = modemConfig;
        c.setUp();
        keys(c.keys);
        keysAhead("x");
        keys(" <F10>");
        EXPECT_EQ(runDialer(state()), Destination::MainMenu);
        expectAKeyPressedOnceShownDismissed(c.message, ++discards);
    }
}

TEST_F(ModemDiallingTest, AFailureNamesTheDeviceNotTheWholePortSetting) {
    state().modem.portSpec = modem().slavePath() + ":2401,N,8,1";
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(row(1), "CANNOT USE THE MODEM PORT " + modem().slavePath() +
                          ": THE PORT SPEED 2401 IS NOT SUPPORTED");
    EXPECT_EQ(modem().received(), "");
}

// How the modem talks and what it answers the initialisation string, and
// what the dialer makes of it: a dial once it said OK, or the message of a
// modem that did not take the string (nothing dialled, not initialised).
struct ResultCase {
    const char* name;
    PtyModem::Speech speech;
    bool answers;
    std::string message;  // row 1 afterwards; empty: the dial went out
    friend void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }
};

class ModemResultTest : public ModemDiallingTest,
                        public ::testing::WithParamInterface<ResultCase> {};

constexpr std::string_view kFlowControlInit = "AT&F&K3";

TEST_P(ModemResultTest, TheInitialisationEndsAtTheResultLineAfterTheEcho) {
    const ResultCase& c = GetParam();
    state().modem.initString = std::string(kFlowControlInit);
    modem().setSpeech(c.speech);
    if (!c.answers) modem().setBehaviour(PtyModem::Behaviour::Silent);
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut(ModemTimeouts{c.answers ? 10s : 300ms, 5s});

    if (c.message.empty()) {
        const std::string expected = line(kFlowControlInit) + line("ATDT555-0101");
        EXPECT_EQ(modem().received(expected.size()), expected);
        EXPECT_EQ(text(11, 23, 10), "   DIALING");
        EXPECT_TRUE(state().modemInitialised);
    } else {
        EXPECT_EQ(row(1), c.message);
        EXPECT_EQ(row(2), c.message == kNotAnsweringMessage ? "" : "PRESS ANY KEY TO CONTINUE...");
        EXPECT_EQ(modem().received(), line(kFlowControlInit)) << "nothing dialled";
        EXPECT_FALSE(state().modemInitialised);
        EXPECT_FALSE(keyWaits().back().portHeld);
    }
}

const std::string kRefused =
    "THE MODEM REFUSED ITS INITIALIZATION STRING: " + std::string(kFlowControlInit);

INSTANTIATE_TEST_SUITE_P(
    Results, ModemResultTest,
    ::testing::Values(
        ResultCase{"WordsWithoutEcho", {false, false}, true, ""},
        ResultCase{"WordsWithEcho", {true, false}, true, ""},
        ResultCase{"NumbersWithoutEcho", {false, true}, true, ""},
        ResultCase{"NumbersWithEcho", {true, true}, true, ""},
        // The echo holds a K, which is no answer: a modem that echoes and
        // says nothing (quiet mode) has not answered.
        ResultCase{
            "EchoOfAnInitHoldingKAlone", {true, false}, false, std::string(kNotAnsweringMessage)},
        ResultCase{"ErrorInWords", {true, false, "ERROR", "4"}, true, kRefused},
        ResultCase{"ErrorAsANumber", {false, true, "ERROR", "4"}, true, kRefused},
        ResultCase{"AnotherAnswerAsSaid",
                   {false, false, "NO DIALTONE", "6"},
                   true,
                   "THE MODEM ANSWERED NO DIALTONE TO ITS INITIALIZATION STRING: AT&F&K3"},
        ResultCase{"AnotherNumberWithItsWords",
                   {false, true, "NO DIALTONE", "6"},
                   true,
                   "THE MODEM ANSWERED 6 (NO DIALTONE) TO ITS INITIALIZATION STRING: AT&F&K3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModemDiallingTest, ARefusedInitialisationIsSentAgainAtTheNextDial) {
    modem().setSpeech({false, false, "ERROR", "4"});
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1> ");
    runDialerUntilKeysRunOut();
    EXPECT_EQ(text(2, 32, 19), "PHONE BOOK LISTINGS");

    modem().setSpeech({});
    keys("<F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);
    const std::string expected = line(kInit) + line(kInit) + line("ATDT555-0101");
    EXPECT_EQ(modem().received(expected.size()), expected);
    EXPECT_TRUE(state().modemInitialised);
}

TEST_F(ModemDiallingTest, ALongMessageIsBrokenAtItsBlanks) {
    const std::string init = "AT S7=45 S0=0 V1 X4 &C1 &D2 &K3 &Q5 \\N3 %C1 +MS=V34,1,2400,33600";
    state().modem.initString = init.substr(0, init.find(','));
    modem().setSpeech({false, false, "ERROR", "4"});
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    const std::string message =
        "THE MODEM REFUSED ITS INITIALIZATION STRING: " + state().modem.initString;
    ASSERT_GT(message.size(), 80u);
    std::string shown = row(1) + " " + row(2);
    EXPECT_EQ(shown, message);
    EXPECT_EQ(message.substr(row(1).size(), 1), " ") << "broken at a blank: " << row(1);
    EXPECT_EQ(row(3), "PRESS ANY KEY TO CONTINUE...");
}

TEST_F(ModemDiallingTest, AMessageLongerThanTheScreenFitsWithItsLastLine) {
    // A port path of 2000 characters: 26 rows of message.
    const std::string path = "/" + std::string(1999, 'p');
    state().modem.portSpec = path + ":9600,N,8,1";
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(row(1), "CANNOT USE THE MODEM PORT");
    EXPECT_EQ(row(24), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(25), "");
    EXPECT_EQ(screen().scrollCount(), 0u);
}

class SilentModemTest : public ModemDiallingTest {
  protected:
    SilentModemTest() : ModemDiallingTest(PtyModem::Behaviour::Silent) {}
};

TEST_F(SilentModemTest, NoAnswerWithinTheBoundClosesThePortAndAsksAgainNextTime) {
    addEntry("ANN", "SMITH", "555-0101");
    const ModemTimeouts quick{200ms, 5s};
    keys("<F1>");
    runDialerUntilKeysRunOut(quick);

    EXPECT_EQ(row(1), "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE...");
    EXPECT_EQ(row(2), "");
    EXPECT_FALSE(keyWaits().back().portHeld);
    EXPECT_FALSE(state().modemInitialised);

    // The modem now answers: the next dial sends the init string again.
    modem().setBehaviour(PtyModem::Behaviour::AnswerOk);
    keys("<F1>x<F10>");
    EXPECT_EQ(runDialer(state(), quick), Destination::MainMenu);
    const std::string expected = line(kInit) + line(kInit) + line("ATDT555-0101");
    EXPECT_EQ(modem().received(expected.size()), expected);
    EXPECT_TRUE(state().modemInitialised);
    expectPortOpenExactlyWhileTheBoxWaits();
}

TEST_F(SilentModemTest, AKeyTypedDuringTheWaitForTheModemDoesNotDismissItsFailure) {
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    keysAhead("x");
    keys(" <F10>");
    EXPECT_EQ(runDialer(state(), ModemTimeouts{200ms, 5s}), Destination::MainMenu);
    expectAKeyPressedOnceShownDismissed(kNotAnsweringMessage, 1);
}

// While the modem has yet to answer, the box says that the program waits
// and that Esc stops the wait; Esc does at once (no other wait follows it),
// any other key is dropped.
TEST_F(SilentModemTest, EscEndsTheWaitAtOnceAndOtherKeysDoNot) {
    addEntry("ANN", "SMITH", "555-0101");
    for (const std::string_view during : {"<Esc>", "xr<Esc>"}) {
        SCOPED_TRACE(during);
        const int waitsBefore = script().deviceWaitCount();
        keys("<F1>");
        script().typeDuringDeviceWait(during);
        runDialerUntilKeysRunOut();

        const Screen& waiting = script().presentedAtLastDeviceWait();
        EXPECT_EQ(waiting.cellAt(10, 22).glyph, 177);
        EXPECT_EQ(waiting.rowText(11).substr(22, 35), "   WAITING FOR THE MODEM...        ");
        EXPECT_EQ(waiting.rowText(12).substr(22, 35), "   PRESS ESC TO STOP WAITING       ");
        EXPECT_EQ(waiting.rowText(2).substr(31, 19), "PHONE BOOK LISTINGS");
        EXPECT_EQ(script().deviceWaitCount() - waitsBefore,
                  static_cast<int>(console::parseKeys(during).size()));
        EXPECT_EQ(row(1), "MODEM DID NOT ANSWER. PRESS ANY KEY TO CONTINUE...");
        EXPECT_FALSE(keyWaits().back().portHeld);
        EXPECT_FALSE(state().modemInitialised);
        keys("x");
        runDialerUntilKeysRunOut();
    }
}

class HangingUpModemTest : public ModemDiallingTest {
  protected:
    HangingUpModemTest() : ModemDiallingTest(PtyModem::Behaviour::HangUp) {}
};

TEST_F(HangingUpModemTest, ADeviceThatGoesAwayWhileAnsweringIsReported) {
    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut();

    EXPECT_EQ(row(1).rfind("CANNOT USE THE MODEM PORT " + modem().slavePath() + ": ", 0), 0u)
        << row(1);
    EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_FALSE(state().modemInitialised);
    EXPECT_FALSE(keyWaits().back().portHeld);

    keys("x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);
    EXPECT_EQ(state().book.entryCount(), 1);
    EXPECT_EQ(state().book.entry(1).phoneNumber, "555-0101");
}

class DeafModemTest : public ModemDiallingTest {
  protected:
    DeafModemTest() : ModemDiallingTest(PtyModem::Behaviour::Deaf) {}
};

TEST_F(DeafModemTest, APortThatDoesNotTakeTheBytesIsReported) {
    // Fill the line towards the modem, which never reads, until it has taken
    // no more for a while (the kernel moves bytes along behind the writes).
    const UniqueFd filler(::open(modem().slavePath().c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK));
    ASSERT_GE(filler.get(), 0);
    const std::string block(4096, 'x');
    for (;;) {
        while (::write(filler.get(), block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
        pollfd writable{filler.get(), POLLOUT, 0};
        if (::poll(&writable, 1, 300) == 0) break;
    }

    addEntry("ANN", "SMITH", "555-0101");
    keys("<F1>");
    runDialerUntilKeysRunOut(ModemTimeouts{200ms, 200ms});

    EXPECT_EQ(row(1).rfind("CANNOT USE THE MODEM PORT " + modem().slavePath() + ": ", 0), 0u)
        << row(1);
    EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
    EXPECT_FALSE(keyWaits().back().portHeld);
}

// Another program's hold on the port: its open descriptor, and whether it
// claimed the terminal with TIOCEXCL, which stays on the terminal until it
// is given up (not only until the descriptor closes).
class HeldPort {
  public:
    explicit HeldPort(UniqueFd fd = UniqueFd(), bool exclusive = false)
        : fd_(std::move(fd)), exclusive_(exclusive) {}
    HeldPort(HeldPort&&) noexcept = default;
    HeldPort& operator=(HeldPort&&) = delete;
    ~HeldPort() {
        if (exclusive_ && fd_.valid()) ::ioctl(fd_.get(), TIOCNXCL);
    }

  private:
    UniqueFd fd_;
    bool exclusive_;
};

// The ways another program holds the port.
struct LockCase {
    const char* name;
    std::function<HeldPort(const std::string& slave, const std::filesystem::path& lockDirectory)>
        takeLock;
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

class LockedPortTest : public ModemDiallingTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedPortTest, IsRefusedWithItsMessageAndUsableOnceFree) {
    addEntry("ANN", "SMITH", "555-0101");
    {
        const HeldPort lock = GetParam().takeLock(modem().slavePath(), lockDirectory());
        keys("<F1>");
        runDialerUntilKeysRunOut();
        EXPECT_EQ(row(1), "CANNOT USE THE MODEM PORT " + modem().slavePath() +
                              ": THE PORT IS IN USE BY ANOTHER PROGRAM");
        EXPECT_EQ(row(2), "PRESS ANY KEY TO CONTINUE...");
        EXPECT_FALSE(state().modemInitialised);
    }
    std::filesystem::remove_all(lockDirectory());
    std::filesystem::create_directory(lockDirectory());

    keys("<F1>x<F10>");
    EXPECT_EQ(runDialer(state()), Destination::MainMenu);
    // Nothing went out while the port was held by the other program.
    const std::string expected = line(kInit) + line("ATDT555-0101");
    EXPECT_EQ(modem().received(expected.size()), expected);
}

HeldPort flockOfAnotherOpenFile(const std::string& slave, const std::filesystem::path&) {
    UniqueFd fd(::open(slave.c_str(), O_RDWR | O_NOCTTY));
    EXPECT_GE(fd.get(), 0);
    EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    return HeldPort(std::move(fd));
}

// A terminal program's claim (TIOCEXCL), which root's opening gets through
// and must look for.
HeldPort exclusiveClaimOfATerminalProgram(const std::string& slave, const std::filesystem::path&) {
    UniqueFd fd(::open(slave.c_str(), O_RDWR | O_NOCTTY));
    EXPECT_GE(fd.get(), 0);
    EXPECT_EQ(::ioctl(fd.get(), TIOCEXCL), 0);
    return HeldPort(std::move(fd), true);
}

// A UUCP lock file "LCK..pts_N" owned by a live process (init, pid 1).
HeldPort lockFileOfALiveProcess(const std::string& slave, const std::filesystem::path& directory) {
    std::string name = slave.substr(std::string_view("/dev/").size());
    std::replace(name.begin(), name.end(), '/', '_');
    std::FILE* file = std::fopen((directory / ("LCK.." + name)).c_str(), "w");
    EXPECT_NE(file, nullptr);
    if (file != nullptr) {
        std::fprintf(file, "%10d\n", 1);
        std::fclose(file);
    }
    return HeldPort();
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedPortTest,
                         ::testing::Values(LockCase{"Flock", flockOfAnotherOpenFile},
                                           LockCase{"Tiocexcl", exclusiveClaimOfATerminalProgram},
                                           LockCase{"LockFile", lockFileOfALiveProcess}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telidx::dialer
