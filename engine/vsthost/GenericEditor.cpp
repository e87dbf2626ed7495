/*
 * Builds the list editor's value text from a parameter's display and label, shortening it in two
 * stages when it is too long.
 */
#include "engine/vsthost/GenericEditor.h"

namespace tq {
namespace {

std::string Joined(const std::string& display, const std::string& label) {
    return label.empty() ? display : display + " " + label;
}

std::string WithoutTrailingZeros(std::string display) {
    if (display.find('.') == std::string::npos)
        return display;
    while (!display.empty() && display.back() == '0')
        display.pop_back();
    return display;
}

} // namespace

std::string ParamValueText(const std::string& display, const std::string& label) {
    std::string text = Joined(display, label);
    if (text.size() <= 8)
        return text;
    const std::string shorter = WithoutTrailingZeros(display);
    text = Joined(shorter, label);
    // For example, "12.500000" with "dB" is 12 characters; the trimmed "12.5 dB" is 7, so it is
    // kept. "12.000" loses only its zeros and becomes "12.".
    return text.size() > 9 ? shorter : text;
}

} // namespace tq
