// The virtual clock of tests, in a file of its own: the programs link only
// the system clock, and with it no function of the maths library.
#include <cmath>

#include "console/clock.h"

namespace telidx::console {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

void VirtualClock::sleep(double seconds) {
    if (!(seconds > 0)) return;
    slept_ += seconds;
    now_ = std::fmod(now_ + seconds, kSecondsPerDay);
}

}  // namespace telidx::console
