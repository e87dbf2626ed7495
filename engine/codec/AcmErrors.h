#pragma once

#include "engine/shell/Errors.h"

#include <string>

namespace tq {

// Failures of the conversion chain and the RIFF layer. They are TErrors, so every
// command boundary shows their text like any other engine error.
class EACMError : public TError {
public:
    explicit EACMError(const std::string& message, TErrorKind kind = TErrorKind::Unsupported)
        : TError(kind, message) {}
};
class EACMCodecError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMConversionError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMAudioStreamError : public EACMError {
public:
    using EACMError::EACMError;
};
class EACMAudioReadError : public EACMAudioStreamError {
public:
    explicit EACMAudioReadError(const std::string& message)
        : EACMAudioStreamError(message, TErrorKind::Malformed) {}
};
class ESubStreamError : public TError {
public:
    explicit ESubStreamError(const std::string& message) : TError(TErrorKind::Io, message) {}
};

// The fixed texts of this layer.
inline constexpr const char* kConversionNotPossible = "Conversion not possible.";
inline constexpr const char* kActive = "Cannot perform this action while active.";
inline constexpr const char* kNotActive = "Cannot perform this action while not active.";
inline constexpr const char* kFormatBufferTooSmall = "The wave format buffer is too small.";
inline constexpr const char* kInvalidFileFormat = "Invalid file format.";
inline constexpr const char* kWritePastEnd = "Write past end of sub stream.";

// Conversion result codes and their texts; a context line, when given, comes first.
inline constexpr int kAcmFormatUnsupported = 32;
inline constexpr int kAcmNotPossible = 512;
std::string AcmErrorText(int code);
// Raises EACMCodecError for a non-zero code.
void CheckAcm(int code, const std::string& context = {});

} // namespace tq
