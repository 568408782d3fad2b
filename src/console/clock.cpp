// The system clock.
#include "console/clock.h"

#include "platform/system_clock.h"

namespace telidx::console {

// Both methods forward to the platform layer, so the class keeps no state of its own.
double SystemClock::secondsSinceMidnight() {
    return platform::localSecondsSinceMidnight();
}

void SystemClock::sleep(double seconds) {
    platform::sleepSeconds(seconds);
}

}  // namespace telidx::console
