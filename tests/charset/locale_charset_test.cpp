// The character set of the terminal in each locale, and the one typed text
// is read in there: the locale's, but UTF-8 where that is ASCII.
#include "charset/locale_charset.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "text/utf8.h"

namespace telidx::charset {
namespace {

// LC_ALL set for the scope; LC_CTYPE back to the C locale afterwards.
class EnvironmentLocale {
  public:
    explicit EnvironmentLocale(const char* name) { ::setenv("LC_ALL", name, 1); }
    ~EnvironmentLocale() {
        ::unsetenv("LC_ALL");
        std::setlocale(LC_CTYPE, "C");
    }
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;
};

bool isInstalled(const char* name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
}

TEST(LocaleCharset, EachLocaleHasItsSetAndReadsTypedTextByOneRule) {
    struct Case {
        const char* locale;
        bool installed;  // one the tests need (scripts/setup.sh test makes them)
        std::string terminal;
        std::string typed;
        std::string uUmlaut;  // ü as the terminal sends it
    };
    const std::vector<Case> cases{
        {"C", true, "ANSI_X3.4-1968", "UTF-8", "\xc3\xbc"},
        {"POSIX", true, "ANSI_X3.4-1968", "UTF-8", "\xc3\xbc"},
        {"C.UTF-8", true, "UTF-8", "UTF-8", "\xc3\xbc"},
        {"de_DE.UTF-8", true, "UTF-8", "UTF-8", "\xc3\xbc"},
        {"de_DE.ISO-8859-15", true, "ISO-8859-15", "ISO-8859-15", "\xfc"},
        // Not installed: UTF-8 if the name says so, else the C locale.
        {"xx_XX.UTF-8", false, "UTF-8", "UTF-8", "\xc3\xbc"},
        {"xx_XX.ISO-8859-15", false, "ANSI_X3.4-1968", "UTF-8", "\xc3\xbc"},
    };
    for (const Case& c : cases) {
        if (c.installed) {
            ASSERT_TRUE(isInstalled(c.locale))
                << c.locale << " is not installed: scripts/setup.sh test generates it";
        }
        const EnvironmentLocale selected(c.locale);
        const std::string terminal = localeCharset();
        EXPECT_EQ(terminal, c.terminal) << c.locale;
        EXPECT_EQ(std::string(nl_langinfo(CODESET)), "ANSI_X3.4-1968") << "selected";
        EXPECT_EQ(selectLocaleCharset(), c.terminal) << c.locale;
        EXPECT_EQ(std::string(nl_langinfo(CODESET)), c.terminal) << c.locale << " not selected";
        EXPECT_EQ(typedCharset(terminal), c.typed) << c.locale;
        TypedCharacterDecoder decoder(terminal);
        const text::Utf8Character u = decoder.decode(c.uUmlaut);
        EXPECT_EQ(u.status, text::Utf8Character::Status::Complete) << c.locale;
        EXPECT_EQ(u.value, U'\u00fc') << c.locale;
        EXPECT_EQ(u.length, c.uUmlaut.size()) << c.locale;
    }
}

TEST(LocaleCharset, NamesOfAsciiAndUtf8) {
    for (const char* ascii : {"ANSI_X3.4-1968", "ASCII", "US-ASCII", "us-ascii", "646"}) {
        EXPECT_TRUE(isAsciiCharset(ascii)) << ascii;
        EXPECT_EQ(typedCharset(ascii), "UTF-8") << ascii;
    }
    for (const char* other : {"UTF-8", "ISO-8859-1", "ISO-8859-15", "KOI8-R", ""}) {
        EXPECT_FALSE(isAsciiCharset(other)) << other;
        EXPECT_EQ(typedCharset(other), other) << other;
    }
    for (const char* utf8 : {"UTF-8", "utf8", "UTF_8"}) EXPECT_TRUE(isUtf8Charset(utf8)) << utf8;
    EXPECT_FALSE(isUtf8Charset("UTF-16"));
}

}  // namespace
}  // namespace telidx::charset
