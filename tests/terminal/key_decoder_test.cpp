// The byte-to-key decoder of the terminal backend: sequences of the common
// terminals and the terminal's own key strings, sequences split across
// reads, the escape delay on a clock of the test's own, characters of the
// locale's set composed and as code page 437 bytes, and junk.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "charset/transliteration.h"
#include "console/keys.h"

namespace telidx::terminal {
namespace {

using console::Key;
namespace scan = console::scan;
using std::chrono::milliseconds;
using TimePoint = KeyDecoder::TimePoint;

// The test's clock: the decoder only ever sees the times it is given.
const TimePoint kStart = TimePoint{} + std::chrono::hours(1);
const TimePoint kPastTheDelay = kStart + KeyDecoder::kEscapeDelay;

std::vector<Key> takeAll(KeyDecoder& decoder, TimePoint now = kStart) {
    std::vector<Key> keys;
    while (auto key = decoder.take(now)) keys.push_back(*key);
    return keys;
}

// The keys of bytes that come in one read, before the escape delay ends.
std::vector<Key> decode(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes, kStart);
    return takeAll(decoder);
}

std::string names(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& key : keys) out += key.name();
    return out;
}

struct SequenceCase {
    const char* name;
    std::string bytes;
    Key key;
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequenceTest, DecodesToOneKey) {
    const SequenceCase& c = GetParam();
    KeyDecoder decoder;
    decoder.feed(c.bytes, kStart);
    EXPECT_FALSE(decoder.deadline());
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_EQ(keys.size(), 1u) << names(keys);
    EXPECT_EQ(keys[0], c.key) << keys[0].name() << " instead of " << c.key.name();
}

INSTANTIATE_TEST_SUITE_P(TerminalForms, KeySequenceTest,
                         ::testing::Values(
                             // Cursor keys: normal and application mode, with modifiers.
                             SequenceCase{"CsiUp", "\x1b[A", Key::extended(scan::kUp)},
                             SequenceCase{"CsiDown", "\x1b[B", Key::extended(scan::kDown)},
                             SequenceCase{"CsiRight", "\x1b[C", Key::extended(scan::kRight)},
                             SequenceCase{"CsiLeft", "\x1b[D", Key::extended(scan::kLeft)},
                             SequenceCase{"Ss3Up", "\x1bOA", Key::extended(scan::kUp)},
                             SequenceCase{"Ss3Down", "\x1bOB", Key::extended(scan::kDown)},
                             SequenceCase{"ShiftUp", "\x1b[1;2A", Key::extended(scan::kUp)},
                             SequenceCase{"CtrlDown", "\x1b[1;5B", Key::extended(scan::kDown)},
                             // Home and End in the xterm, VT220 and rxvt forms.
                             SequenceCase{"CsiHome", "\x1b[H", Key::extended(scan::kHome)},
                             SequenceCase{"CsiEnd", "\x1b[F", Key::extended(scan::kEnd)},
                             SequenceCase{"Ss3Home", "\x1bOH", Key::extended(scan::kHome)},
                             SequenceCase{"Ss3End", "\x1bOF", Key::extended(scan::kEnd)},
                             SequenceCase{"Tilde1Home", "\x1b[1~", Key::extended(scan::kHome)},
                             SequenceCase{"Tilde4End", "\x1b[4~", Key::extended(scan::kEnd)},
                             SequenceCase{"Tilde7Home", "\x1b[7~", Key::extended(scan::kHome)},
                             SequenceCase{"Tilde8End", "\x1b[8~", Key::extended(scan::kEnd)},
                             SequenceCase{"Insert", "\x1b[2~", Key::extended(scan::kInsert)},
                             SequenceCase{"Delete", "\x1b[3~", Key::extended(scan::kDelete)},
                             SequenceCase{"CtrlDelete", "\x1b[3;5~", Key::extended(scan::kDelete)},
                             SequenceCase{"PageUp", "\x1b[5~", Key::extended(scan::kPageUp)},
                             SequenceCase{"PageDown", "\x1b[6~", Key::extended(scan::kPageDown)},
                             // Function keys: SS3 P-S, CSI 11~-15~, 17~-21~, linux console.
                             SequenceCase{"Ss3F1", "\x1bOP", Key::function(1)},
                             SequenceCase{"Ss3F4", "\x1bOS", Key::function(4)},
                             SequenceCase{"ShiftF1", "\x1b[1;2P", Key::function(1)},
                             SequenceCase{"Tilde11F1", "\x1b[11~", Key::function(1)},
                             SequenceCase{"Tilde15F5", "\x1b[15~", Key::function(5)},
                             SequenceCase{"Tilde17F6", "\x1b[17~", Key::function(6)},
                             SequenceCase{"Tilde21F10", "\x1b[21~", Key::function(10)},
                             SequenceCase{"ShiftF5", "\x1b[15;2~", Key::function(5)},
                             SequenceCase{"LinuxF1", "\x1b[[A", Key::function(1)},
                             SequenceCase{"LinuxF5", "\x1b[[E", Key::function(5)},
                             // Control bytes.
                             SequenceCase{"CarriageReturn", "\r", Key::enter()},
                             SequenceCase{"LineFeed", "\n", Key::enter()},
                             SequenceCase{"CrLf", "\r\n", Key::enter()},
                             SequenceCase{"KeypadEnter", "\x1bOM", Key::enter()},
                             SequenceCase{"Delete127", "\x7f", Key::backspace()},
                             SequenceCase{"CtrlH", "\b", Key::backspace()},
                             SequenceCase{"Tab", "\t", Key{9, scan::kTab, 0}},
                             SequenceCase{"CtrlC", "\x03", Key::plain(3)},
                             SequenceCase{"LetterA", "a", Key::plain('a')},
                             SequenceCase{"Tilde", "~", Key::plain('~')},
                             // UTF-8 letters as code page 437 bytes.
                             SequenceCase{"EAcute", "\xc3\xa9", Key::plain(130)},
                             SequenceCase{"UUmlautCapital", "\xc3\x9c", Key::plain(154)},
                             SequenceCase{"Pound", "\xc2\xa3", Key::plain(156)},
                             SequenceCase{"LightShade", "\xe2\x96\x91", Key::plain(176)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoderTest, EnterCarriesNoLockFlags) {
    const std::vector<Key> keys = decode("\r");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].character, 13);
    EXPECT_EQ(keys[0].scanCode, scan::kEnter);
    EXPECT_EQ(keys[0].flags, 0);
}

TEST(KeyDecoderTest, KeysInOneReadComeInOrder) {
    EXPECT_EQ(names(decode("ab\x1b[B\x1b[A\rz")), "ab<Down><Up><Enter>z");
    EXPECT_EQ(names(decode("\x1b[B\x1b[B\x1b[B")), "<Down><Down><Down>");
    // Esc then a letter sent at once: both keys, as typed.
    EXPECT_EQ(names(decode("\x1by")), "<Esc>y");
    EXPECT_EQ(names(decode("\x1b\x1b")), "<Esc>");  // the second one still waits
}

TEST(KeyDecoderTest, SequenceSplitAcrossReadsWaitsForItsEnd) {
    for (const std::string whole :
         {"\x1b[B", "\x1b[21~", "\x1bOP", "\x1b[1;2A", "\x1b[[C", "\xc3\xa9", "\xe2\x96\x91"}) {
        for (std::size_t cut = 1; cut < whole.size(); ++cut) {
            KeyDecoder decoder;
            decoder.feed(whole.substr(0, cut), kStart);
            EXPECT_TRUE(decoder.deadline()) << "cut " << cut << " of " << names(decode(whole));
            EXPECT_FALSE(decoder.take(kStart).has_value());
            decoder.feed(whole.substr(cut), kStart + milliseconds(10));
            EXPECT_FALSE(decoder.deadline());
            EXPECT_EQ(takeAll(decoder, kStart + milliseconds(10)), decode(whole)) << "cut " << cut;
        }
    }
}

TEST(KeyDecoderTest, ByteByByteDecodesLikeOneRead) {
    const std::string bytes = "x\x1b[5~\xc3\xa9\x1bOQ\r\x1b[[B";
    KeyDecoder decoder;
    for (const char c : bytes) decoder.feed(std::string_view(&c, 1), kStart);
    EXPECT_EQ(names(takeAll(decoder)), names(decode(bytes)));
    EXPECT_EQ(decode(bytes).size(), 6u);
}

// The escape delay, on the test's clock: bytes held for the rest of a
// sequence become keys as typed once the delay since the last of them has
// passed, and not a moment before.
TEST(KeyDecoderTest, ALoneEscIsEscOnceTheEscapeDelayHasPassed) {
    KeyDecoder decoder;
    decoder.feed("\x1b", kStart);
    ASSERT_EQ(decoder.deadline(), kPastTheDelay);
    EXPECT_FALSE(decoder.take(kStart).has_value());
    EXPECT_FALSE(decoder.take(kPastTheDelay - milliseconds(1)).has_value());
    EXPECT_EQ(decoder.take(kPastTheDelay), Key::escape());
    EXPECT_FALSE(decoder.deadline());
    EXPECT_FALSE(decoder.take(kPastTheDelay).has_value());
}

TEST(KeyDecoderTest, TheDelayCountsFromTheLastByteOfTheSequence) {
    KeyDecoder decoder;
    decoder.feed("\x1b", kStart);
    decoder.feed("[", kStart + milliseconds(40));
    EXPECT_EQ(decoder.deadline(), kPastTheDelay + milliseconds(40));
    EXPECT_FALSE(decoder.take(kPastTheDelay + milliseconds(10)).has_value());
    decoder.feed("A", kStart + milliseconds(80));
    EXPECT_EQ(names(takeAll(decoder, kStart + milliseconds(80))), "<Up>");
}

TEST(KeyDecoderTest, BytesHeldPastTheDelayAreTheKeysAsTyped) {
    struct Case {
        std::string held;
        std::string keys;
    };
    for (const Case& c : {Case{"\x1b[", "<Esc>["}, Case{"\x1bO", "<Esc>O"},
                          Case{"\x1b[1;", "<Esc>[1;"}, Case{"\x1b[[", "<Esc>[["}}) {
        KeyDecoder decoder;
        decoder.feed(c.held, kStart);
        EXPECT_EQ(names(takeAll(decoder, kPastTheDelay)), c.keys);
        // Decoding goes on normally afterwards.
        decoder.feed("\x1b[A", kPastTheDelay);
        EXPECT_EQ(names(takeAll(decoder, kPastTheDelay)), "<Up>") << c.keys;
    }
    // The rest of the sequence came too late: it was typed after the Esc.
    KeyDecoder late;
    late.feed("\x1b", kStart);
    late.feed("[A", kPastTheDelay + milliseconds(1));
    EXPECT_EQ(names(takeAll(late, kPastTheDelay + milliseconds(1))), "<Esc>[A");
}

TEST(KeyDecoderTest, AnUnfinishedCharacterHeldPastTheDelayIsRefused) {
    KeyDecoder decoder;
    decoder.feed("\xe2\x96", kStart);
    EXPECT_TRUE(decoder.deadline());
    EXPECT_FALSE(decoder.take(kPastTheDelay).has_value());
    EXPECT_FALSE(decoder.deadline());
    EXPECT_EQ(decoder.takeRefused(), 1);
}

TEST(KeyDecoderTest, DiscardDropsKeysNotTakenAndBytesHeld) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[", kStart);
    decoder.discard();
    EXPECT_FALSE(decoder.deadline());
    EXPECT_FALSE(decoder.take(kPastTheDelay).has_value());
    decoder.feed("A", kStart);
    EXPECT_EQ(names(takeAll(decoder)), "A");
}

// Without a transliteration, a character code page 437 has no byte for is
// refused: no key, and counted for the bell.
TEST(KeyDecoderTest, CharactersWithoutACodePage437FormAreRefused) {
    struct Case {
        std::string bytes;
        std::string keys;
    };
    for (const Case& c : {Case{"a\xe2\x82\xac"
                               "b",
                               "ab"},                      // €
                          Case{"\xf0\x9f\x98\x80z", "z"},  // an emoji
                          Case{"\xe2\x98\xbcz", "z"},      // ☼ would be control byte 15
                          Case{"\xe0\x83\xa9z", "z"}}) {   // overlong form of é
        KeyDecoder decoder;
        decoder.feed(c.bytes, kStart);
        EXPECT_EQ(names(takeAll(decoder)), c.keys);
        EXPECT_GT(decoder.takeRefused(), 0) << c.keys;
        EXPECT_EQ(decoder.takeRefused(), 0) << "counted once";
    }
}

// The transliteration the terminal backend gives the decoder: glibc's own,
// through the program's transliterator.
Transliteration cLibraryTransliteration() {
    auto transliterator = std::make_shared<charset::Transliterator>();
    return [transliterator](char32_t c) { return transliterator->toCp437(c); };
}

struct TypedCase {
    const char* name;
    const char* charset;  // the terminal's, as the locale names it
    std::string bytes;
    std::string keys;  // their names
    int refused;
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class TypedCharacterTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharacterTest, BecomesItsCodePage437FormOrIsRefused) {
    const TypedCase& c = GetParam();
    KeyDecoder decoder(c.charset, cLibraryTransliteration());
    decoder.feed(c.bytes, kStart);
    EXPECT_EQ(names(takeAll(decoder, kPastTheDelay)), c.keys);
    EXPECT_EQ(decoder.takeRefused(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, TypedCharacterTest,
    ::testing::Values(
        // UTF-8: a character without a byte of its own becomes its
        // transliteration; one without any is refused.
        TypedCase{"Utf8OWithStroke", "UTF-8", "\xc3\x98rsted", "Orsted", 0},   // Ørsted
        TypedCase{"Utf8LWithStroke", "UTF-8", "\xc5\x81ukasz", "Lukasz", 0},   // Łukasz
        TypedCase{"Utf8NWithAcute", "UTF-8", "Gda\xc5\x84sk", "Gdansk", 0},    // Gdańsk
        TypedCase{"Utf8LowQuote", "UTF-8", "\xe2\x80\x9ehi", ",,hi", 0},       // „hi
        TypedCase{"Utf8Euro", "UTF-8", "5\xe2\x82\xac", "5EUR", 0},            // 5€
        TypedCase{"Utf8EAcute", "UTF-8", "\xc3\xa9", "\x82", 0},               // é is 130
        TypedCase{"Utf8Chinese", "UTF-8", "\xe4\xb8\xad\xe6\x96\x87", "", 2},  // 中文
        TypedCase{"Utf8ZeroWidthSpace", "UTF-8",
                  "a\xe2\x80\x8b"
                  "b",
                  "ab", 1},                                        // U+200B
        TypedCase{"Utf8NotLatin1", "UTF-8", "\xe9t\xe9", "t", 2},  // Latin-1 bytes are no UTF-8
        TypedCase{"Utf8CutShort", "UTF-8", "x\xc3", "x", 1},
        // Latin-1 and Latin-9: every byte is a letter of the set.
        TypedCase{"Latin1EAcute", "ISO-8859-1", "caf\xe9", "caf\x82", 0},           // café
        TypedCase{"Latin1OWithStroke", "ISO-8859-1", "\xd8rsted", "Orsted", 0},     // Ørsted
        TypedCase{"Latin1UUmlautSharpS", "ISO-8859-1", "\xfc\xdf", "\x81\xe1", 0},  // üß
        TypedCase{"Latin1UpperControl", "ISO-8859-1", "\x9b", "", 0},  // a control, dropped
        TypedCase{"Latin9Euro", "ISO-8859-15", "\xa4", "EUR", 0},      // €
        TypedCase{"Latin9UUmlaut", "ISO-8859-15", "M\xfcller", "M\x81ller", 0},  // Müller
        // The C locale's set is ASCII: what is typed there is read as UTF-8.
        TypedCase{"AsciiReadsUtf8", "ANSI_X3.4-1968", "\xc3\xa9z", "\x82z", 0},  // éz
        TypedCase{"AsciiReadsUtf8Euro", "ANSI_X3.4-1968", "\xe2\x82\xac", "EUR", 0},
        TypedCase{"AsciiRefusesLatin1", "ANSI_X3.4-1968", "\xe9z", "z", 1},
        TypedCase{"UsAsciiReadsUtf8", "US-ASCII", "M\xc3\xbcller", "M\x81ller", 0},
        // A multi-byte set: é and a letter with no code page 437 form.
        TypedCase{"Gb18030EAcute", "GB18030", "\xa8\xa6", "\x82", 0},
        TypedCase{"EucJpHiragana", "EUC-JP",
                  "\xa4\xa2"
                  "a",
                  "a", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoderTest, ATransliterationsKeysTellHowManyAreStillToCome) {
    KeyDecoder decoder("UTF-8", cLibraryTransliteration());
    decoder.feed("\xe2\x82\xac!", kStart);
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].following, 2);
    EXPECT_EQ(keys[1].following, 1);
    EXPECT_EQ(keys[2].following, 0);
    EXPECT_EQ(keys[3], Key::plain('!'));
}

TEST(KeyDecoderTest, AMultiByteCharacterSplitAcrossReadsWaitsForItsEnd) {
    struct Case {
        const char* charset;
        std::string first;
        std::string second;
        std::string keys;
    };
    // é in GB18030; half-width katakana ｱ in EUC-JP, which has none.
    for (const Case& c :
         {Case{"GB18030", "\xa8", "\xa6", "\x82"}, Case{"EUC-JP", "\x8e", "\xb1", ""}}) {
        KeyDecoder decoder(c.charset, cLibraryTransliteration());
        decoder.feed(c.first, kStart);
        EXPECT_TRUE(decoder.deadline()) << c.charset;
        decoder.feed(c.second, kStart);
        EXPECT_FALSE(decoder.deadline()) << c.charset;
        EXPECT_EQ(names(takeAll(decoder)), c.keys) << c.charset;
    }
}

// ---- Composed characters ---------------------------------------------------

// A letter and the combining marks after it are the letter they compose
// into, as input methods and pasted text from macOS send them, whether they
// come in one read or in several.
TEST(KeyDecoderTest, ALetterAndItsCombiningMarksInOneReadAreTheComposedLetter) {
    struct Case {
        std::string typed;
        std::string keys;
        int refused;
    };
    const std::vector<Case> cases{
        {"Mu\xcc\x88ller", "M\x81ller", 0},      // u + diaeresis
        {"U\xcc\x88", "\x9a", 0},                // Ü
        {"e\xcc\x81t\xc3\xa9", "\x82t\x82", 0},  // é decomposed, then composed
        {"A\xcc\x8a", "\x8f", 0},                // Å
        {"n\xcc\x83", "\xa4", 0},                // ñ
        {"u\xcc\x88\xcc\x81", "u", 0},           // ǘ: its transliteration
        {"C\xcc\xa7", "\x80", 0},                // Ç, a mark below
        {"q\xcc\x83z", "qz", 1},                 // no q with a tilde
        {"\xcc\x88z", "z", 1},                   // a mark with no letter
        {"\r\xcc\x88", "<Enter>", 1},            // nor after Enter
        {"\xe4\xb8\xad\xcc\x88", "", 2},         // nor after a refused one
        {"\xc3\xbc\xcc\x88", "\x81", 1},         // ü has its diaeresis
    };
    for (const Case& c : cases) {
        KeyDecoder decoder("UTF-8", cLibraryTransliteration());
        decoder.feed(c.typed, kStart);
        EXPECT_EQ(names(takeAll(decoder)), c.keys) << c.keys;
        EXPECT_EQ(decoder.takeRefused(), c.refused) << c.keys;
    }
}

TEST(KeyDecoderTest, AMarkInALaterReadReplacesTheLetterAlreadyTaken) {
    KeyDecoder decoder("UTF-8", cLibraryTransliteration());
    decoder.feed("Mu", kStart);
    EXPECT_EQ(names(takeAll(decoder)), "Mu");
    decoder.feed("\xcc\x88", kStart + milliseconds(500));
    const std::vector<Key> keys = takeAll(decoder, kStart + milliseconds(500));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].character, 0x81);
    EXPECT_TRUE(keys[0].replacesLast);
    EXPECT_EQ(decoder.takeRefused(), 0);
    // The next letter is a letter of its own again.
    decoder.feed("l", kStart + milliseconds(600));
    EXPECT_EQ(names(takeAll(decoder, kStart + milliseconds(600))), "l");
}

TEST(KeyDecoderTest, AMarkInALaterReadBeforeTheLetterIsTakenLeavesOneKey) {
    KeyDecoder decoder("UTF-8", cLibraryTransliteration());
    decoder.feed("u", kStart);
    decoder.feed("\xcc\x88", kStart + milliseconds(1));
    EXPECT_EQ(takeAll(decoder), std::vector<Key>{Key::plain(0x81)});
}

TEST(KeyDecoderTest, AMarkAfterDiscardedTypeAheadHasNoLetter) {
    KeyDecoder decoder("UTF-8", cLibraryTransliteration());
    decoder.feed("u", kStart);
    decoder.discard();
    decoder.feed("\xcc\x88", kStart);
    EXPECT_TRUE(takeAll(decoder).empty());
    EXPECT_EQ(decoder.takeRefused(), 1);
}

// Letters whose transliterations are several keys, so that a mark can come
// when only some of them have been taken.
Transliteration spelledOut() {
    return [](char32_t c) -> std::optional<std::string> {
        static const std::map<char32_t, std::string> kSpelled{
            {U'\u016B', "u-"},   // ū
            {U'\u1E7B', "u-:"},  // ṻ, ū with a diaeresis
            {U'\u1EE5', "u"},    // ụ
        };
        const auto found = kSpelled.find(c);
        if (found == kSpelled.end()) return std::nullopt;
        return found->second;
    };
}

TEST(KeyDecoderTest, AMarkAfterALetterOfSeveralKeysReplacesAllOfThem) {
    struct Case {
        const char* name;
        std::size_t takenBefore;  // keys of ū taken before the mark comes
        std::string keys;         // what is taken afterwards
    };
    for (const Case& c : {Case{"none taken", 0, "u-:"}, Case{"one taken", 1, "<Replace+u>-:"},
                          Case{"all taken", 2, "<Replace+u>-:"}}) {
        KeyDecoder decoder("UTF-8", spelledOut());
        decoder.feed("\xc5\xab", kStart);  // ū
        for (std::size_t i = 0; i < c.takenBefore; ++i) ASSERT_TRUE(decoder.take(kStart));
        decoder.feed("\xcc\x88", kStart);
        const std::vector<Key> keys = takeAll(decoder);
        EXPECT_EQ(names(keys), c.keys) << c.name;
        ASSERT_EQ(keys.size(), 3u) << c.name;
        EXPECT_EQ(keys[0].following, 2) << c.name;
    }
    // A mark that changes nothing of what was typed adds no key.
    KeyDecoder decoder("UTF-8", spelledOut());
    decoder.feed("u", kStart);
    ASSERT_TRUE(decoder.take(kStart));
    decoder.feed("\xcc\xa3", kStart);  // ụ, "u" as well
    EXPECT_TRUE(takeAll(decoder).empty());
    EXPECT_EQ(decoder.takeRefused(), 0);
}

// ---- The terminal's own key strings ----------------------------------------

TEST(KeyDecoderTest, TheTerminalsOwnKeyStringsComeBeforeTheCommonForms) {
    const KeyStrings vt100Like{{"\x1bOx", Key::function(10)},
                               {"\x1bOt", Key::function(5)},
                               {"\x1b[P", Key::function(4)},  // not F1, as in xterm's forms
                               {"\x1b[L", Key::extended(scan::kInsert)},
                               {"\x7f", Key::extended(scan::kDelete)},  // no Esc: left out
                               {"\x1b", Key::function(9)}};             // so is Esc alone
    struct Case {
        std::string bytes;
        std::string keys;
    };
    for (const Case& c : {Case{"\x1bOx", "<F10>"}, Case{"\x1bOt", "<F5>"}, Case{"\x1b[P", "<F4>"},
                          Case{"\x1b[L", "<Ins>"}, Case{"\x1bOP", "<F1>"}, Case{"\x1b[A", "<Up>"},
                          Case{"\x7f", "<BS>"}, Case{"\x1bz", "<Esc>z"}}) {
        KeyDecoder decoder("UTF-8", {}, vt100Like);
        decoder.feed(c.bytes, kStart);
        EXPECT_EQ(names(takeAll(decoder)), c.keys);
        EXPECT_FALSE(decoder.deadline()) << c.keys;
    }
    // A key string split across reads waits for its end.
    KeyDecoder decoder("UTF-8", {}, vt100Like);
    decoder.feed("\x1bO", kStart);
    EXPECT_FALSE(decoder.take(kStart));
    decoder.feed("x", kStart + milliseconds(5));
    EXPECT_EQ(names(takeAll(decoder, kStart + milliseconds(5))), "<F10>");
}

// ---- Junk --------------------------------------------------------------------

TEST(KeyDecoderTest, UnknownAndBrokenSequencesAreDroppedWithoutWaiting) {
    struct Junk {
        std::string bytes;
        std::string keys;
    };
    const std::vector<Junk> cases{
        {"\x1b[23~a", "a"},                 // F11
        {"\x1b[200~b", "b"},                // bracketed paste start
        {"\x1b[Zc", "c"},                   // shift Tab
        {"\x1b[?1;2cd", "d"},               // a device attributes reply
        {"\x1bOxe", "e"},                   // unknown SS3 final
        {"\x1b[[Zf", "f"},                  // unknown linux console key
        {"\x1b[1\x01g", "\x01g"},           // a control byte ends the sequence
        {"\x1bO\r", "<Enter>"},             // in SS3 too
        {"\x1bO\x1b[A", "<Up>"},            // and so does the next sequence
        {"\x80\xbf\xffh", "h"},             // stray UTF-8 continuation and invalid bytes
        {"\xc3zi", "zi"},                   // a lead byte without its continuation
        {std::string(1, '\0') + "j", "j"},  // NUL would look like an extended key
    };
    for (const Junk& c : cases) {
        KeyDecoder decoder;
        decoder.feed(c.bytes, kStart);
        EXPECT_FALSE(decoder.deadline()) << c.keys;
        EXPECT_EQ(names(takeAll(decoder)), c.keys);
    }
}

TEST(KeyDecoderTest, EndlessSequenceIsCutOff) {
    KeyDecoder decoder;
    decoder.feed("\x1b[" + std::string(1000, '1'), kStart);
    EXPECT_FALSE(decoder.deadline());
    decoder.feed("k", kStart);
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), Key::plain('k'));
}

}  // namespace
}  // namespace telidx::terminal
