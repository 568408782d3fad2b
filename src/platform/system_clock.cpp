// The system clock.
#include "platform/system_clock.h"

#include <ctime>

namespace telidx::platform {

double localSecondsSinceMidnight() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

void sleepSeconds(double seconds) {
    // Written as a negation so that NaN returns here too, along with zero and negatives.
    if (!(seconds > 0)) return;
    timespec duration{};
    duration.tv_sec = static_cast<time_t>(seconds);
    // The cast above dropped the fraction, so 2.25 gives 2 seconds and 250000000 nanoseconds here.
    duration.tv_nsec = static_cast<long>((seconds - static_cast<double>(duration.tv_sec)) * 1e9);
    nanosleep(&duration, nullptr);
}

}  // namespace telidx::platform
