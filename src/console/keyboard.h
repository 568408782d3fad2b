// The key queue between the terminal and the reads: function-key macros
// expand into it when their key is read, and keys with an armed trap never
// enter it: they are recorded, and their action runs at the next step of the
// polling loop. The keyboard is the one owner of the texts of F1 to F10.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace telidx::console {

enum class TrapResult { Stay, Leave };
using TrapAction = std::function<TrapResult()>;

class Keyboard {
  public:
    // A key types at most this many characters of its text.
    static constexpr std::size_t kMacroLength = 15;
    // Place k-1 holds the text of Fk.
    using MacroTexts = std::array<std::string, 10>;

    // n 1-10; the text is kept as given (a macro file may hold a longer
    // line) and the key types its first 15 bytes. Other n are ignored.
    void setMacro(int n, std::string_view text);
    const std::string& macro(int n) const;
    const MacroTexts& macros() const { return macros_; }

    void enableTrap(const TrapKey& key, TrapAction action);
    // Disarms the trap and drops its pending keys.
    void disableTrap(const TrapKey& key);

    // A key from the terminal: recorded for its trap, or handed to the reads.
    // Returns the key for the reads after macro expansion (nullopt when it
    // was trapped, or was a function key whose macro queued its text).
    std::optional<Key> receive(const Key& key);
    // The next key of an expanded macro, if one is being typed.
    std::optional<Key> takeQueued();

    // Drops what was typed and is not yet read: the rest of a macro text
    // being typed and the trapped keys whose actions have not run.
    void discardTypeahead();
    // Runs the action of the oldest pending trapped key; nullopt when none.
    std::optional<TrapResult> runPendingTrap();

  private:
    struct Trap {
        TrapKey key;
        TrapAction action;
    };
    const Trap* findTrap(const Key& key) const;

    MacroTexts macros_;
    std::vector<Trap> traps_;
    std::deque<TrapKey> pending_;
    std::deque<Key> queue_;
};

}  // namespace telidx::console
