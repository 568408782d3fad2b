// Unicode to code page 437: own bytes, glibc's transliterations, refusals,
// composition, and the same answers in every locale the user may run in.
#include "charset/transliteration.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/cp437.h"

// glibc's setlocale keeps the search list it builds from LOCPATH (about 40
// bytes a call); the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace telidx::charset {
namespace {

using Kind = CharacterChange::Kind;

struct TextCase {
    std::string_view utf8;
    std::string_view cp437;
    std::vector<CharacterChange> changes;
};

// The table holds in every locale (see AnswersDoNotDependOnTheLocale).
const std::vector<TextCase>& textCases() {
    static const std::vector<TextCase> cases{
        {"Ørsted", "Orsted", {{Kind::Transliterated, "Ø", "O"}}},
        {"Łukasz", "Lukasz", {{Kind::Transliterated, "Ł", "L"}}},
        {"Gdańsk", "Gdansk", {{Kind::Transliterated, "ń", "n"}}},
        {"„quotes“",
         ",,quotes\"",
         {{Kind::Transliterated, "„", ",,"}, {Kind::Transliterated, "“", "\""}}},
        {"5 €", "5 EUR", {{Kind::Transliterated, "€", "EUR"}}},
        {"Zoë Müller ½", "Zo\x89 M\x81ller \xAB", {}},
        {"王 Wei", "? Wei", {{Kind::Refused, "王", "?"}}},
        // Composed first: "e" and a combining acute are é, which 437 has.
        {"Rene\u0301e",
         "Ren\x82"
         "e",
         {}},
        // No composed q̃ exists: the mark goes with its letter.
        {"q\u0303!", "q!", {{Kind::Transliterated, "q\u0303", "q"}}},
        {"\u0301x", "?x", {{Kind::Refused, "\u0301", "?"}}},
        // The Ångström sign is Å by canonical equivalence.
        {"\u212B", "\x8F", {}},
        {"a\tb\u00A0c",
         "a\tb\xFF"
         "c",
         {}},
        {"bell\x07", "bell?", {{Kind::Refused, "\x07", "?"}}},
        {"\xC3(", "?(", {{Kind::NotUtf8, "\xC3", "?"}}},
        {"\xED\xA0\x80",
         "???",
         {{Kind::NotUtf8, "\xED", "?"},
          {Kind::NotUtf8, "\xA0", "?"},
          {Kind::NotUtf8, "\x80", "?"}}},
        {"™ ©",
         "(TM) (C)",
         {{Kind::Transliterated, "™", "(TM)"}, {Kind::Transliterated, "©", "(C)"}}},
    };
    return cases;
}

struct CharacterCase {
    char32_t c;
    std::optional<std::string> cp437;
};

const std::vector<CharacterCase>& characterCases() {
    static const std::vector<CharacterCase> cases{
        {U'A', "A"},
        {U'?', "?"},
        {U'\t', "\t"},
        {U'é', "\x82"},
        {U'\u00A0', "\xFF"},
        {U'Ø', "O"},
        {U'ø', "o"},
        {U'ń', "n"},
        {U'€', "EUR"},
        {U'„', ",,"},
        {U'ﬁ', "fi"},
        {U'中', std::nullopt},
        {U'\u0301', std::nullopt},  // glibc gives nothing for a lone mark
        {U'\u200B', std::nullopt},  // nor for a zero-width space
        {U'\U0001F600', std::nullopt},
        {U'\u263A', ":)"},  // glyph 1 of 437 is a control byte in text
        {U'\x7F', std::nullopt},
        {U'\x85', std::nullopt},
        {U'\r', std::nullopt},
        {char32_t{0xD800}, std::nullopt},
        {char32_t{0x110000}, std::nullopt},
    };
    return cases;
}

bool sameChanges(const std::vector<CharacterChange>& a, const std::vector<CharacterChange>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].original != b[i].original ||
            a[i].replacement != b[i].replacement) {
            return false;
        }
    }
    return true;
}

void expectTables(Transliterator& transliterator, std::string_view where) {
    for (const TextCase& c : textCases()) {
        const Cp437Text result = transliterator.toCp437(c.utf8);
        EXPECT_EQ(result.text, c.cp437) << c.utf8 << " in " << where;
        EXPECT_TRUE(sameChanges(result.changes, c.changes)) << c.utf8 << " in " << where;
    }
    for (const CharacterCase& c : characterCases()) {
        EXPECT_EQ(transliterator.toCp437(c.c), c.cp437)
            << "U+" << std::hex << static_cast<unsigned>(c.c) << " in " << where;
    }
}

TEST(Transliteration, OwnBytesTransliterationsAndRefusals) {
    Transliterator transliterator;
    expectTables(transliterator, "the test's locale");
}

TEST(Transliteration, EveryCp437TextByteComesBackFromItsUnicodeCharacter) {
    Transliterator transliterator;
    for (int byte = 0; byte < 256; ++byte) {
        const std::string bytes(1, static_cast<char>(byte));
        if (!isTextByte(static_cast<unsigned char>(byte))) continue;
        const Cp437Text result = transliterator.toCp437(text::cp437::toUtf8(bytes));
        EXPECT_EQ(result.text, bytes) << byte;
        EXPECT_TRUE(result.changes.empty()) << byte;
    }
}

TEST(Transliteration, DescribesEachChange) {
    EXPECT_EQ(describe({Kind::Transliterated, "Ø", "O"}), "Ø→O");
    EXPECT_EQ(describe({Kind::Transliterated, "Å", "\x8F"}), "Å→Å");
    EXPECT_EQ(describe({Kind::Refused, "王", "?"}), "王 (U+738B): no code page 437 form");
    EXPECT_EQ(describe({Kind::NotUtf8, "\xC3", "?"}), "byte 0xC3: not UTF-8");
}

// glibc's tables follow the thread's LC_CTYPE: the C locale has no Ø→O,
// de_DE makes „ into ». The locales are made here with localedef (Debian's
// "locales" package) into a directory of the test's own, found through
// LOCPATH, so that nothing on the machine changes.
class LocaleDirectory {
  public:
    LocaleDirectory() {
        for (const auto& [source, charmap, name] : kLocales) {
            const std::string command = "localedef -i " + std::string(source) + " -f " +
                                        std::string(charmap) + " '" + (directory_ / name).string() +
                                        "' >/dev/null 2>&1";
            made_ = made_ && std::system(command.c_str()) == 0;
        }
        ::setenv("LOCPATH", directory_.path().c_str(), 1);
    }
    LocaleDirectory(const LocaleDirectory&) = delete;
    LocaleDirectory& operator=(const LocaleDirectory&) = delete;
    ~LocaleDirectory() {
        ::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    bool made() const { return made_; }

    struct Locale {
        std::string_view source, charmap, name;
    };
    static constexpr Locale kLocales[] = {
        {"de_DE", "ISO-8859-1", "de_DE.ISO-8859-1"},
        {"en_US", "UTF-8", "en_US.UTF-8"},
        {"pl_PL", "UTF-8", "pl_PL.UTF-8"},
    };

  private:
    telidx::testing::TempDir directory_;
    bool made_ = true;
};

TEST(Transliteration, AnswersDoNotDependOnTheLocale) {
    const LocaleDirectory locales;
    ASSERT_TRUE(locales.made()) << "localedef failed: scripts/setup.sh installs \"locales\"";
    ASSERT_NE(::setlocale(LC_ALL, "C"), nullptr);
    Transliterator madeInC;
    std::vector<std::string> names{"C", "POSIX", "C.UTF-8"};
    for (const auto& locale : LocaleDirectory::kLocales) names.emplace_back(locale.name);
    for (const std::string& name : names) {
        ASSERT_NE(::setlocale(LC_ALL, name.c_str()), nullptr) << name;
        Transliterator madeHere;
        expectTables(madeHere, name);
        expectTables(madeInC, name + ", made in C");
        // The converter leaves the thread on the global locale, as it found it.
        EXPECT_EQ(::uselocale(nullptr), LC_GLOBAL_LOCALE);
    }
}

}  // namespace
}  // namespace telidx::charset
