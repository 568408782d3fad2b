// Numbers printed the classic way: a blank or a minus, up to seven
// significant digits without trailing zeros and without a zero before the
// decimal point, then a blank (" 12 ", "-2.5 ", " .5 ", " 1.234568E+07 ").
// The plain form is kept while it needs at most seven digits (" .00001 "),
// else the scaled one (" 3.333333E-02 ").
#pragma once

#include <string>

namespace telidx::text {

std::string formatNumber(double value);

// The nearest whole number, a half going to the even neighbour (2.5 -> 2,
// 3.5 -> 4). Values beyond +-1e9 are clamped there first, so any typed
// number can be turned into a position without overflow.
long long roundHalfEven(double value);

}  // namespace telidx::text
