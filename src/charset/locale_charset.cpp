// A locale's character set through glibc's iconv, one character at a time.
#include "charset/locale_charset.h"

#include <langinfo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "charset/scoped_locale.h"
#include "text/ascii.h"

namespace telidx::charset {
namespace {

constexpr const char* kUnicode = "UTF-32LE";
// The transliteration tables of every run, whatever the user's locale; the
// C locale, which always exists, knows fewer.
constexpr const char* kTablesLocale = "C.UTF-8";
// A multi-byte character of any set iconv knows is never longer.
constexpr std::size_t kLongestCharacter = 8;
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

char32_t fromLittleEndian(const std::array<unsigned char, 4>& bytes) {
    return static_cast<char32_t>(bytes[0]) | static_cast<char32_t>(bytes[1]) << 8 |
           static_cast<char32_t>(bytes[2]) << 16 | static_cast<char32_t>(bytes[3]) << 24;
}

std::array<char, 4> toLittleEndian(char32_t c) {
    return {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
            static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
}

// What the conversion makes of one character, nullopt when it fails.
std::optional<std::string> convertOne(iconv_t handle, char32_t c) {
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    std::array<char, 4> in = toLittleEndian(c);
    std::array<char, 64> out{};
    char* inPointer = in.data();
    std::size_t inLeft = in.size();
    char* outPointer = out.data();
    std::size_t outLeft = out.size();
    if (iconv(handle, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    // A set with shift states ends in its initial state.
    if (iconv(handle, nullptr, nullptr, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(outPointer - out.data()));
}

locale_t tablesLocale() {
    locale_t locale = newlocale(LC_CTYPE_MASK, kTablesLocale, nullptr);
    if (locale == nullptr) locale = newlocale(LC_CTYPE_MASK, "C", nullptr);
    if (locale == nullptr) throw std::runtime_error("no locale for transliteration");
    return locale;
}

// The name in capitals without its '-', '_' and '.': "ANSI_X3.4-1968" is
// "ANSIX341968".
std::string plainName(std::string_view charset) {
    std::string plain;
    for (const char c : charset) {
        if (c != '-' && c != '_' && c != '.') plain += text::upperAscii(c);
    }
    return plain;
}

// The character set a locale name says it has ("de_DE.UTF-8@euro":
// "UTF-8"), empty when it names none.
std::string_view charsetInName(std::string_view locale) {
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) return {};
    return locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
}

// The locale the environment names for LC_CTYPE, as setlocale looks for it.
const char* environmentLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* name = std::getenv(variable);
        if (name != nullptr && *name != '\0') return name;
    }
    return nullptr;
}

bool isInstalled(const char* name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (locale == nullptr) return false;
    freelocale(locale);
    return true;
}

// The name of the locale for LC_CTYPE: the environment's ("") where it is
// installed, else C.UTF-8 where its name says UTF-8, else C.
const char* environmentCtype() {
    if (isInstalled("")) return "";
    const char* name = environmentLocale();
    if (name != nullptr && isUtf8Charset(charsetInName(name))) {
        for (const char* utf8 : {"C.UTF-8", "C.utf8"}) {
            if (isInstalled(utf8)) return utf8;
        }
    }
    return "C";
}

}  // namespace

bool isUtf8Charset(std::string_view charset) {
    return plainName(charset) == "UTF8";
}

bool isAsciiCharset(std::string_view charset) {
    const std::string plain = plainName(charset);
    for (const char* name : {"ANSIX341968", "ASCII", "USASCII", "646", "ISO646US"}) {
        if (plain == name) return true;
    }
    return false;
}

std::string localeCharset() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, environmentCtype(), nullptr);
    if (locale == nullptr) return nl_langinfo(CODESET);  // out of memory: the program's own
    std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return charset;
}

std::string selectLocaleCharset() {
    std::setlocale(LC_CTYPE, environmentCtype());
    return nl_langinfo(CODESET);
}

std::string typedCharset(std::string_view terminalCharset) {
    return isAsciiCharset(terminalCharset) ? "UTF-8" : std::string(terminalCharset);
}

IconvHandle::IconvHandle(const std::string& to, const std::string& from)
    : handle_(iconv_open(to.c_str(), from.c_str())) {
    if (handle_ == kNoHandle) {
        throw std::runtime_error("the C library cannot convert from " + from + " to " + to);
    }
}

std::optional<IconvHandle> IconvHandle::tryOpen(const std::string& to, const std::string& from) {
    const iconv_t handle = iconv_open(to.c_str(), from.c_str());
    if (handle == kNoHandle) return std::nullopt;
    return IconvHandle(handle);
}

IconvHandle::~IconvHandle() {
    if (handle_ != kNoHandle) iconv_close(handle_);
}

IconvHandle::IconvHandle(IconvHandle&& other) noexcept
    : handle_(std::exchange(other.handle_, kNoHandle)) {}

IconvHandle& IconvHandle::operator=(IconvHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
}

CharsetDecoder::CharsetDecoder(std::string_view charset)
    : toUnicode_(kUnicode, std::string(charset)) {}

text::Utf8Character CharsetDecoder::decode(std::string_view bytes) {
    std::array<char, kLongestCharacter> in{};
    const std::size_t given = std::min(bytes.size(), in.size());
    std::copy_n(bytes.begin(), given, in.begin());
    std::array<unsigned char, 4> out{};
    char* inPointer = in.data();
    std::size_t inLeft = given;
    char* outPointer = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size();
    // Room for one character only: iconv stops after it (E2BIG).
    const std::size_t result = iconv(toUnicode_.get(), &inPointer, &inLeft, &outPointer, &outLeft);
    const int error = result == static_cast<std::size_t>(-1) ? errno : 0;
    const auto used = static_cast<std::size_t>(inPointer - in.data());
    if (outLeft == 0) return {text::Utf8Character::Status::Complete, fromLittleEndian(out), used};
    if (error == EINVAL && given < in.size())
        return {text::Utf8Character::Status::Incomplete, 0, 0};
    iconv(toUnicode_.get(), nullptr, nullptr, nullptr, nullptr);
    return {text::Utf8Character::Status::Invalid, 0, 1};
}

TypedCharacterDecoder::TypedCharacterDecoder(std::string_view terminalCharset) {
    const std::string typed = typedCharset(terminalCharset);
    if (!isUtf8Charset(typed)) other_.emplace(typed);
}

text::Utf8Character TypedCharacterDecoder::decode(std::string_view bytes) {
    return other_ ? other_->decode(bytes) : text::decodeUtf8(bytes);
}

CharsetEncoder::CharsetEncoder(std::string_view charset)
    : tables_(tablesLocale()), exact_(std::string(charset), kUnicode), transliterated_([&] {
          const ScopedLocale selected(tables_.get());
          return IconvHandle(std::string(charset) + "//TRANSLIT", kUnicode);
      }()) {}

std::optional<std::string> CharsetEncoder::encode(char32_t c) {
    return convertOne(exact_.get(), c);
}

std::optional<std::string> CharsetEncoder::transliterate(char32_t c) {
    const ScopedLocale selected(tables_.get());
    std::optional<std::string> bytes = convertOne(transliterated_.get(), c);
    if (!bytes || bytes->empty() || *bytes == "?") return std::nullopt;
    return bytes;
}

}  // namespace telidx::charset
