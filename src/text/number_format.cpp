// The classic printed form of numbers and the rounding of typed numbers.
#include "text/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace telidx::text {
namespace {

constexpr int kSignificantDigits = 7;

// The digits of |value| rounded to seven significant digits, trailing zeros
// removed, and the decimal exponent of the first digit.
std::pair<std::string, int> significantDigits(double magnitude) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, magnitude);
    const std::string text(buffer);  // d.dddddde+XX
    std::string digits;
    digits.push_back(text[0]);
    const auto e = text.find('e');
    digits += text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return {digits, exponent};
}

std::string fixedForm(const std::string& digits, int exponent) {
    if (exponent < 0)
        return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto integerDigits = static_cast<std::size_t>(exponent + 1);
    if (digits.size() <= integerDigits)
        return digits + std::string(integerDigits - digits.size(), '0');
    return digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

std::string scientificForm(const std::string& digits, int exponent) {
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + buffer;
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isnan(value)) return " 0 ";
    const char sign = value < 0 ? '-' : ' ';
    const double magnitude = std::fabs(value);
    if (magnitude == 0) return " 0 ";
    if (std::isinf(magnitude)) return std::string(1, sign) + "1.701412E+38 ";
    // A typed number is held in single precision; its printed digits are
    // those of the single, where the value is in a single's range.
    const bool single = magnitude >= std::numeric_limits<float>::min() &&
                        magnitude <= std::numeric_limits<float>::max();
    const double held = single ? static_cast<double>(static_cast<float>(magnitude)) : magnitude;
    const auto [digits, exponent] = significantDigits(held);
    // The plain form is used while it needs no more than seven digits:
    // .0000001 and 9999999 stay plain, 1E-08, 3.333333E-02 and 1E+07 do not.
    const int plainDigits =
        exponent < 0 ? -exponent - 1 + static_cast<int>(digits.size()) : exponent + 1;
    const bool fixed = plainDigits <= kSignificantDigits;
    return std::string(1, sign) +
           (fixed ? fixedForm(digits, exponent) : scientificForm(digits, exponent)) + " ";
}

long long roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 1e9;
    // Rounded down, then up past a half, or at a half to the even
    // neighbour, as the default rounding mode does: worked out here so that
    // the programs need no function of the maths library.
    const double clamped = std::clamp(value, -kLimit, kLimit);
    auto rounded = static_cast<long long>(clamped);  // toward zero
    if (static_cast<double>(rounded) > clamped) --rounded;
    const double fraction = clamped - static_cast<double>(rounded);  // exact, 0 <= fraction < 1
    if (fraction > 0.5 || (fraction == 0.5 && rounded % 2 != 0)) ++rounded;
    return rounded;
}

}  // namespace telidx::text
