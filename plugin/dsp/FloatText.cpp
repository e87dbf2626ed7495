/*
 * Renders a value as at most 8 characters of display text: FloatText settles the huge, zero and
 * NaN cases, and GeneralText rewrites C's scientific format into plain or E notation.
 */
#include "plugin/dsp/FloatText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fathomix {
namespace {

constexpr int kDigits = 15;
constexpr size_t kWidth = 8;

// General format with 15 significant digits: plain notation for values from 0.00001 up to
// 15 integer digits, otherwise mantissa "E" exponent; trailing zeros are dropped.
std::string GeneralText(long double x) {
    char scientific[48];
    // %.14Le gives 15 significant digits, e.g. 0.5 prints 5.00000000000000e-01; the mantissa
    // digits and the exponent are then read back out of this text.
    std::snprintf(scientific, sizeof scientific, "%.*Le", kDigits - 1, x);
    const std::string text = scientific;
    const size_t ePos = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (text[i] != '.')
            digits += text[i];
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = negative ? "-" : "";
    if (exponent >= kDigits || std::fabs(x) < 0.00001L) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        return out + "E" + std::to_string(exponent);
    }
    // 0.0025 has digits 25 and exponent -3, giving two zeros after the point: 0.0025.
    if (exponent < 0)
        return out + "0." + std::string(-exponent - 1, '0') + digits;
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    // 20 has digits 2 and exponent 1, so it is padded to 20.
    if (digits.size() <= integerDigits)
        return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

} // namespace

std::string FloatText(float x) {
    if (x >= 10000000.0f || x <= -1000000.0f)
        return "  Huge! ";
    if (x == 0)
        return "0.000000";
    // NaN fails every comparison above, so it reaches this test.
    if (std::isnan(x))
        return "NAN";
    return GeneralText(static_cast<long double>(x)).substr(0, kWidth);
}

} // namespace fathomix
