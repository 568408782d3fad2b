// The classic printed form of numbers and the rounding of typed numbers.
#include "console/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace telidx::console {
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
    const auto [digits, exponent] = significantDigits(magnitude);
    const bool fixed = exponent >= -4 && exponent < kSignificantDigits;
    return std::string(1, sign) +
           (fixed ? fixedForm(digits, exponent) : scientificForm(digits, exponent)) + " ";
}

long long roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 1e9;
    // nearbyint rounds to the even neighbour in the default rounding mode.
    return static_cast<long long>(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

}  // namespace telidx::console
