// The wall clock of the system: local time of day and sleeping.
#pragma once

namespace telidx::platform {

// Local time of day in seconds, with fractions: 0 <= s < 86400.
double localSecondsSinceMidnight();

// One sleep in the operating system; a signal ends it early so that the
// caller can look at it.
void sleepSeconds(double seconds);

}  // namespace telidx::platform
