// The system clock and the virtual clock of tests.
#include "console/clock.h"

#include <cerrno>
#include <cmath>
#include <ctime>

namespace telidx::console {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}

double SystemClock::secondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void SystemClock::sleep(double seconds) {
    if (!(seconds > 0)) return;
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(seconds);
    duration.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // One sleep; a signal ends it early so that the caller can look at it.
    nanosleep(&duration, nullptr);
}

void VirtualClock::sleep(double seconds) {
    if (!(seconds > 0)) return;
    slept_ += seconds;
    now_ = std::fmod(now_ + seconds, kSecondsPerDay);
}

}  // namespace telidx::console
