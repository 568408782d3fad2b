// The key queue with function-key macros and key traps.
#include "console/keyboard.h"

#include <algorithm>

namespace telidx::console {
namespace {

// The function key number 1-10 of a key, or 0.
int functionKeyNumber(const Key& key) {
    // The scan codes of F1 to F10 are consecutive, so kF1 + 9 gives 10 and kF1 + 10 is already
    // outside.
    if (!key.isExtended() || key.scanCode < scan::kF1 || key.scanCode >= scan::kF1 + 10) return 0;
    return key.scanCode - scan::kF1 + 1;
}

}  // namespace

void Keyboard::setMacro(int n, std::string_view text) {
    if (n < 1 || n > 10) return;
    macros_[n - 1] = std::string(text);
}

const std::string& Keyboard::macro(int n) const {
    static const std::string kNone;
    return (n < 1 || n > 10) ? kNone : macros_[n - 1];
}

void Keyboard::enableTrap(const TrapKey& key, TrapAction action) {
    // Dropping an earlier trap for an equal key first keeps one action per key, so arming again
    // replaces the old action.
    std::erase_if(traps_, [&](const Trap& trap) { return trap.key == key; });
    traps_.push_back(Trap{key, std::move(action)});
}

void Keyboard::disableTrap(const TrapKey& key) {
    std::erase_if(traps_, [&](const Trap& trap) { return trap.key == key; });
    // Without this, a key recorded before disarming would run the new action if the trap were
    // armed again.
    std::erase(pending_, key);
}

const Keyboard::Trap* Keyboard::findTrap(const Key& key) const {
    const auto it = std::find_if(traps_.begin(), traps_.end(),
                                 [&](const Trap& trap) { return trap.key.matches(key); });
    return it == traps_.end() ? nullptr : &*it;
}

std::optional<Key> Keyboard::receive(const Key& key) {
    // Traps are looked up before macros, so a trapped function key types none of its text.
    if (const Trap* trap = findTrap(key)) {
        // The trap's own key is recorded, not the one received, because runPendingTrap finds the
        // trap again by equality.
        pending_.push_back(trap->key);
        return std::nullopt;
    }
    const int n = functionKeyNumber(key);
    if (n != 0 && !macros_[n - 1].empty()) {
        const std::string_view typed = std::string_view(macros_[n - 1]).substr(0, kMacroLength);
        for (const char c : typed) queue_.push_back(Key::plain(static_cast<std::uint8_t>(c)));
        // The front of the queue is returned at once: with an empty queue, a macro "AB" gives A
        // here and leaves B for takeQueued.
        return takeQueued();
    }
    return key;
}

std::optional<Key> Keyboard::takeQueued() {
    if (queue_.empty()) return std::nullopt;
    const Key key = queue_.front();
    queue_.pop_front();
    return key;
}

void Keyboard::discardTypeahead() {
    queue_.clear();
    pending_.clear();
}

std::optional<TrapResult> Keyboard::runPendingTrap() {
    while (!pending_.empty()) {
        const TrapKey key = pending_.front();
        // Removed before the action runs, so an action that comes back here does not start itself
        // again for the same key press.
        pending_.pop_front();
        const auto it = std::find_if(traps_.begin(), traps_.end(),
                                     [&](const Trap& trap) { return trap.key == key; });
        if (it == traps_.end()) continue;
        // The action may disarm traps (and so change traps_): run a copy.
        const TrapAction action = it->action;
        return action();
    }
    return std::nullopt;
}

}  // namespace telidx::console
