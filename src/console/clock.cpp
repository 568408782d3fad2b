// The system clock and the virtual clock of tests.
#include "console/clock.h"

#include <cmath>

#include "platform/system_clock.h"

namespace telidx::console {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double SystemClock::secondsSinceMidnight() {
    return platform::localSecondsSinceMidnight();
}

void SystemClock::sleep(double seconds) {
    platform::sleepSeconds(seconds);
}

void VirtualClock::sleep(double seconds) {
    if (!(seconds > 0)) return;
    slept_ += seconds;
    now_ = std::fmod(now_ + seconds, kSecondsPerDay);
}

}  // namespace telidx::console
