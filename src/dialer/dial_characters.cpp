// The dial characters of a stored number, by one table of what each kind of
// character becomes.
#include "dialer/dial_characters.h"

#include <array>
#include <optional>

#include "text/ascii.h"

namespace telidx::dialer {
namespace {

enum class OnTheLine { AsTyped, KeypadDigit, Dropped };

struct CharacterRule {
    std::string_view characters;
    OnTheLine becomes;
};

constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Looked up in order; a character in none of them is dropped.
constexpr std::array kCharacterRules{
    CharacterRule{"0123456789*#,", OnTheLine::AsTyped},
    CharacterRule{" -()./", OnTheLine::AsTyped},
    CharacterRule{"+", OnTheLine::AsTyped},
    CharacterRule{kLetters, OnTheLine::KeypadDigit},
};

struct KeypadKey {
    std::string_view letters;
    char digit;
};

// The letters on the keys of a telephone keypad (ITU E.161).
constexpr std::array kKeypad{
    KeypadKey{"ABC", '2'}, KeypadKey{"DEF", '3'},  KeypadKey{"GHI", '4'}, KeypadKey{"JKL", '5'},
    KeypadKey{"MNO", '6'}, KeypadKey{"PQRS", '7'}, KeypadKey{"TUV", '8'}, KeypadKey{"WXYZ", '9'},
};

// How an extension is written: the word, then (after an optional ".")
// optional blanks and its digits.
constexpr std::array<std::string_view, 2> kExtensionWords{"X", "EXT"};
constexpr char kPause = ',';

OnTheLine ruleOf(char c) {
    for (const CharacterRule& rule : kCharacterRules) {
        if (rule.characters.find(c) != std::string_view::npos) return rule.becomes;
    }
    return OnTheLine::Dropped;
}

char keypadDigit(char letter) {
    const char upper = text::upperAscii(letter);
    for (const KeypadKey& key : kKeypad) {
        if (key.letters.find(upper) != std::string_view::npos) return key.digit;
    }
    return upper;  // never reached: every letter is on a key
}

bool isLetter(char c) {
    return kLetters.find(c) != std::string_view::npos;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the extension word at `at` (with its dot), when the run of
// letters there is one and digits (or the end) follow it after blanks.
std::optional<std::size_t> extensionWordAt(std::string_view number, std::size_t at) {
    if (at > 0 && isLetter(number[at - 1])) return std::nullopt;
    std::size_t end = at;
    while (end < number.size() && isLetter(number[end])) ++end;
    const std::string word = text::upperAscii(number.substr(at, end - at));
    bool isExtensionWord = false;
    for (const std::string_view extension : kExtensionWords) isExtensionWord |= word == extension;
    if (!isExtensionWord) return std::nullopt;
    if (end < number.size() && number[end] == '.') ++end;
    std::size_t next = end;
    while (next < number.size() && number[next] == ' ') ++next;
    if (next < number.size() && !isDigit(number[next])) return std::nullopt;
    return end - at;
}

}  // namespace

std::string dialCharacters(std::string_view number) {
    std::string dialled;
    dialled.reserve(number.size());
    for (std::size_t at = 0; at < number.size(); ++at) {
        const char c = number[at];
        if (const auto extension = extensionWordAt(number, at)) {
            dialled += kPause;
            at += *extension - 1;
            continue;
        }
        switch (ruleOf(c)) {
            case OnTheLine::AsTyped:
                dialled += c;
                break;
            case OnTheLine::KeypadDigit:
                dialled += keypadDigit(c);
                break;
            case OnTheLine::Dropped:
                break;
        }
    }
    return dialled;
}

bool dialsAnything(std::string_view dialled) {
    return dialled.find_first_of("0123456789*#") != std::string_view::npos;
}

}  // namespace telidx::dialer
