/*
 * Turns conversion result codes into readable texts and raises them as EACMCodecError; a known
 * code gets its fixed text, and any other code gets a generic text that carries the number.
 */
#include "engine/codec/AcmErrors.h"

#include <cstdio>
#include <map>

namespace tq {

std::string AcmErrorText(int code) {
    static const std::map<int, const char*> texts = {
        {2, "Bad device ID."},
        {3, "Driver not enabled."},
        {4, "Device already allocated."},
        {5, "The specified handle is invalid."},
        {6, "A suitable driver is not available to provide valid format selections."},
        {7, "The system is unable to allocate resources."},
        {8, "Function not supported."},
        {10, "At least one flag is invalid."},
        {11, "At least one parameter is invalid."},
        {12, "Device handle in use."},
        {32, "The selected audio format is not supported on this machine."},
        {33, "Audio device is still playing."},
        {34, "Cannot perform this action on a header that has not been prepared."},
        {35, "Device is synchronous."},
        {512, "The requested operation cannot be performed."},
        {513, "The conversion stream is already in use."},
        {514, "Cannot perform this action on a header that has not been prepared."},
    };
    if (const auto it = texts.find(code); it != texts.end())
        return it->second;
    // 64 bytes hold the generic text with any int, so snprintf does not cut it.
    char text[64];
    std::snprintf(text, sizeof text, "An unexpected error has occurred (code #%d).", code);
    return text;
}

void CheckAcm(int code, const std::string& context) {
    // Zero is success and raises nothing.
    if (code == 0)
        return;
    // With a context the message reads, for code 512 and "Opening", "Opening\nThe requested
    // operation cannot be performed."; without a context it is the code's text alone.
    throw EACMCodecError(context.empty() ? AcmErrorText(code) : context + "\n" + AcmErrorText(code));
}

} // namespace tq
