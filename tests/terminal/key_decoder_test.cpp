// The byte-to-key decoder of the terminal backend: sequences of the common
// terminals, sequences split across reads, a lone Esc, UTF-8 characters and
// junk.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charset/transliteration.h"
#include "console/keys.h"

namespace telidx::terminal {
namespace {

using console::Key;
namespace scan = console::scan;

std::vector<Key> takeAll(KeyDecoder& decoder) {
    std::vector<Key> keys;
    while (auto key = decoder.take()) keys.push_back(*key);
    return keys;
}

std::vector<Key> decode(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    return takeAll(decoder);
}

std::string names(const std::vector<Key>& keys) {
    std::string out;
    for (const Key& key : keys) out += key.name();
    return out;
}

struct SequenceCase {
    std::string bytes;
    Key key;
};

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequenceTest, DecodesToOneKey) {
    const SequenceCase& c = GetParam();
    KeyDecoder decoder;
    decoder.feed(c.bytes);
    EXPECT_FALSE(decoder.hasPartial());
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_EQ(keys.size(), 1u) << names(keys);
    EXPECT_EQ(keys[0], c.key) << keys[0].name() << " instead of " << c.key.name();
}

INSTANTIATE_TEST_SUITE_P(
    TerminalForms, KeySequenceTest,
    ::testing::Values(
        // Cursor keys: normal and application mode, with modifiers.
        SequenceCase{"\x1b[A", Key::extended(scan::kUp)},
        SequenceCase{"\x1b[B", Key::extended(scan::kDown)},
        SequenceCase{"\x1b[C", Key::extended(scan::kRight)},
        SequenceCase{"\x1b[D", Key::extended(scan::kLeft)},
        SequenceCase{"\x1bOA", Key::extended(scan::kUp)},
        SequenceCase{"\x1bOB", Key::extended(scan::kDown)},
        SequenceCase{"\x1b[1;2A", Key::extended(scan::kUp)},
        SequenceCase{"\x1b[1;5B", Key::extended(scan::kDown)},
        // Home and End in the xterm, VT220 and rxvt forms.
        SequenceCase{"\x1b[H", Key::extended(scan::kHome)},
        SequenceCase{"\x1b[F", Key::extended(scan::kEnd)},
        SequenceCase{"\x1bOH", Key::extended(scan::kHome)},
        SequenceCase{"\x1bOF", Key::extended(scan::kEnd)},
        SequenceCase{"\x1b[1~", Key::extended(scan::kHome)},
        SequenceCase{"\x1b[4~", Key::extended(scan::kEnd)},
        SequenceCase{"\x1b[7~", Key::extended(scan::kHome)},
        SequenceCase{"\x1b[8~", Key::extended(scan::kEnd)},
        SequenceCase{"\x1b[2~", Key::extended(scan::kInsert)},
        SequenceCase{"\x1b[3~", Key::extended(scan::kDelete)},
        SequenceCase{"\x1b[3;5~", Key::extended(scan::kDelete)},
        SequenceCase{"\x1b[5~", Key::extended(scan::kPageUp)},
        SequenceCase{"\x1b[6~", Key::extended(scan::kPageDown)},
        // Function keys: SS3 P-S, CSI 11~-15~, 17~-21~, linux console.
        SequenceCase{"\x1bOP", Key::function(1)}, SequenceCase{"\x1bOS", Key::function(4)},
        SequenceCase{"\x1b[1;2P", Key::function(1)}, SequenceCase{"\x1b[11~", Key::function(1)},
        SequenceCase{"\x1b[15~", Key::function(5)}, SequenceCase{"\x1b[17~", Key::function(6)},
        SequenceCase{"\x1b[21~", Key::function(10)}, SequenceCase{"\x1b[15;2~", Key::function(5)},
        SequenceCase{"\x1b[[A", Key::function(1)}, SequenceCase{"\x1b[[E", Key::function(5)},
        // Control bytes.
        SequenceCase{"\r", Key::enter()}, SequenceCase{"\n", Key::enter()},
        SequenceCase{"\r\n", Key::enter()}, SequenceCase{"\x1bOM", Key::enter()},
        SequenceCase{"\x7f", Key::backspace()}, SequenceCase{"\b", Key::backspace()},
        SequenceCase{"\t", Key{9, scan::kTab, 0}}, SequenceCase{"\x03", Key::plain(3)},
        SequenceCase{"a", Key::plain('a')}, SequenceCase{"~", Key::plain('~')},
        // UTF-8 letters as code page 437 bytes.
        SequenceCase{"\xc3\xa9", Key::plain(130)},        // é
        SequenceCase{"\xc3\x9c", Key::plain(154)},        // Ü
        SequenceCase{"\xc2\xa3", Key::plain(156)},        // £
        SequenceCase{"\xe2\x96\x91", Key::plain(176)}));  // ░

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
            decoder.feed(whole.substr(0, cut));
            EXPECT_TRUE(decoder.hasPartial()) << "cut " << cut << " of " << names(decode(whole));
            EXPECT_FALSE(decoder.take().has_value());
            decoder.feed(whole.substr(cut));
            EXPECT_FALSE(decoder.hasPartial());
            EXPECT_EQ(takeAll(decoder), decode(whole)) << "cut " << cut;
        }
    }
}

TEST(KeyDecoderTest, ByteByByteDecodesLikeOneRead) {
    const std::string bytes = "x\x1b[5~\xc3\xa9\x1bOQ\r\x1b[[B";
    KeyDecoder decoder;
    for (const char c : bytes) decoder.feed(std::string_view(&c, 1));
    EXPECT_EQ(names(takeAll(decoder)), names(decode(bytes)));
    EXPECT_EQ(decode(bytes).size(), 6u);
}

TEST(KeyDecoderTest, LoneEscIsEscAfterFlush) {
    KeyDecoder decoder;
    decoder.feed("\x1b");
    EXPECT_TRUE(decoder.hasPartial());
    EXPECT_FALSE(decoder.take().has_value());
    decoder.flushPending();
    EXPECT_FALSE(decoder.hasPartial());
    EXPECT_EQ(decoder.take(), Key::escape());
    EXPECT_FALSE(decoder.take().has_value());
}

TEST(KeyDecoderTest, FlushedPartialSequenceIsTheKeysAsTyped) {
    KeyDecoder decoder;
    decoder.feed("\x1b[");
    decoder.flushPending();
    EXPECT_EQ(names(takeAll(decoder)), "<Esc>[");
    // Decoding goes on normally afterwards.
    decoder.feed("\x1b[A");
    EXPECT_EQ(names(takeAll(decoder)), "<Up>");
}

TEST(KeyDecoderTest, FlushDropsAnUnfinishedUtf8Character) {
    KeyDecoder decoder;
    decoder.feed("\xe2\x96");
    decoder.flushPending();
    EXPECT_FALSE(decoder.hasPartial());
    EXPECT_FALSE(decoder.take().has_value());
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
        decoder.feed(c.bytes);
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
    const char* charset;
    std::string bytes;
    std::string keys;  // their names
    int refused;
};

class TypedCharacterTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharacterTest, BecomesItsCodePage437FormOrIsRefused) {
    const TypedCase& c = GetParam();
    KeyDecoder decoder(c.charset, cLibraryTransliteration());
    decoder.feed(c.bytes);
    decoder.flushPending();
    EXPECT_EQ(names(takeAll(decoder)), c.keys);
    EXPECT_EQ(decoder.takeRefused(), c.refused);
}

INSTANTIATE_TEST_SUITE_P(Charsets, TypedCharacterTest,
                         ::testing::Values(
                             // UTF-8: a character without a byte of its own becomes its
                             // transliteration; one without any is refused.
                             TypedCase{"UTF-8", "\xc3\x98rsted", "Orsted", 0},  // Ørsted
                             TypedCase{"UTF-8", "\xc5\x81ukasz", "Lukasz", 0},  // Łukasz
                             TypedCase{"UTF-8", "Gda\xc5\x84sk", "Gdansk", 0},  // Gdańsk
                             TypedCase{"UTF-8", "\xe2\x80\x9ehi", ",,hi", 0},   // „hi
                             TypedCase{"UTF-8", "5\xe2\x82\xac", "5EUR", 0},    // 5€
                             TypedCase{"UTF-8", "\xc3\xa9", "\x82", 0},  // é has its byte, 130
                             TypedCase{"UTF-8", "\xe4\xb8\xad\xe6\x96\x87", "", 2},  // 中文
                             TypedCase{"UTF-8",
                                       "a\xe2\x80\x8b"
                                       "b",
                                       "ab", 1},                       // a zero-width space
                             TypedCase{"UTF-8", "\xe9t\xe9", "t", 2},  // Latin-1 bytes are no UTF-8
                             TypedCase{"UTF-8", "x\xc3", "x", 1},      // cut short
                             // Latin-1: every byte is a letter of the set.
                             TypedCase{"ISO-8859-1", "caf\xe9", "caf\x82", 0},    // café
                             TypedCase{"ISO-8859-1", "\xd8rsted", "Orsted", 0},   // Ørsted
                             TypedCase{"ISO-8859-1", "\xfc\xdf", "\x81\xe1", 0},  // üß
                             TypedCase{"ISO-8859-1", "\x9b", "", 0},  // a control of the upper half
                             TypedCase{"ISO-8859-15", "\xa4", "EUR", 0},  // €
                             // The C locale's set is ASCII: a byte above it is no character.
                             TypedCase{"ANSI_X3.4-1968", "\xc3\xa9z", "z", 2},
                             // A multi-byte set: é and a letter with no code page 437 form.
                             TypedCase{"GB18030", "\xa8\xa6", "\x82", 0},
                             TypedCase{"EUC-JP",
                                       "\xa4\xa2"
                                       "a",
                                       "a", 1}));

TEST(KeyDecoderTest, ATransliterationsKeysTellHowManyAreStillToCome) {
    KeyDecoder decoder("UTF-8", cLibraryTransliteration());
    decoder.feed("\xe2\x82\xac!");
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].following, 2);
    EXPECT_EQ(keys[1].following, 1);
    EXPECT_EQ(keys[2].following, 0);
    EXPECT_EQ(keys[3], Key::plain('!'));
}

TEST(KeyDecoderTest, AMultiByteCharacterSplitAcrossReadsWaitsForItsEnd) {
    for (const char* charset : {"GB18030", "EUC-JP"}) {
        KeyDecoder decoder(charset, cLibraryTransliteration());
        decoder.feed(std::string_view(charset) == "GB18030" ? "\xa8" : "\x8e");
        EXPECT_TRUE(decoder.hasPartial()) << charset;
        decoder.feed(std::string_view(charset) == "GB18030" ? "\xa6" : "\xb1");
        EXPECT_FALSE(decoder.hasPartial()) << charset;
        // é in GB18030; half-width katakana ｱ in EUC-JP, which has none.
        EXPECT_EQ(names(takeAll(decoder)), std::string_view(charset) == "GB18030" ? "\x82" : "")
            << charset;
    }
}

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
        decoder.feed(c.bytes);
        EXPECT_FALSE(decoder.hasPartial()) << c.keys;
        EXPECT_EQ(names(takeAll(decoder)), c.keys);
    }
}

TEST(KeyDecoderTest, EndlessSequenceIsCutOff) {
    KeyDecoder decoder;
    decoder.feed("\x1b[" + std::string(1000, '1'));
    EXPECT_FALSE(decoder.hasPartial());
    decoder.feed("k");
    const std::vector<Key> keys = takeAll(decoder);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), Key::plain('k'));
}

}  // namespace
}  // namespace telidx::terminal
