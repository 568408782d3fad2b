// The terminal seam: what shows the screen model and where keys come from.
// Two implementations: the terminfo backend for real terminals and the
// scripted backend for tests.
#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>

#include "console/keys.h"
#include "console/screen.h"

namespace telidx::console {

// Thrown out of a blocking wait when the process was asked to end
// (SIGTERM, SIGHUP, SIGINT, the terminal's interrupt and quit keys, SIGQUIT
// and the other signals whose own action ends a process). The program's main catches it, saves what
// must not be lost, restores the terminal and exits.
class Terminated : public std::runtime_error {
  public:
    explicit Terminated(int signal) : std::runtime_error("terminated by signal"), signal_(signal) {}
    int signal() const { return signal_; }

  private:
    int signal_;
};

enum class Wait { Poll, Block };

class Terminal {
  public:
    virtual ~Terminal() = default;

    // Shows the model. Called when the program is about to wait (a blocking
    // key read, a pause), so many writes go out as one diffed update.
    virtual void present(const Screen& screen) = 0;
    // The next key. Poll returns at once (nullopt when no key waits); Block
    // waits in the operating system until a key arrives, redrawing on resize,
    // and throws Terminated when a termination signal arrived.
    virtual std::optional<Key> readKey(Wait wait) = 0;
    // A wait on a device that a key can end: blocks in the operating system
    // until a key arrives (returned), the descriptor fd has something to
    // read or reports a hang-up, or timeout has passed (nullopt for both:
    // the caller looks at fd itself). Redraws on resize and throws
    // Terminated as a blocking readKey does.
    virtual std::optional<Key> readKeyOrInput(int fd, std::chrono::milliseconds timeout) = 0;
    // Drops the keys typed and not yet read: what the terminal's input and
    // the decoding of its bytes hold. Called once the screen that asks has
    // been presented, so that a key typed after it is kept.
    virtual void discardTypeahead() = 0;
    // Rings the terminal's bell: what was typed was refused (a line that is
    // full).
    virtual void bell() = 0;
    // Throws Terminated when a termination signal has arrived since start;
    // long waits that are not key reads (pauses) call it.
    virtual void checkTerminated() = 0;
    // The program ends: restore the terminal, leaving the last screen
    // visible with the cursor below it.
    virtual void finish(const Screen& screen) = 0;
};

}  // namespace telidx::console
