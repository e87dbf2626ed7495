#pragma once

#include <stdexcept>
#include <string>

namespace tq {

// The few kinds of failure the engine reports; the message is what the user sees.
enum class TErrorKind { Unrecognised, Malformed, Unsupported, Io, Cancelled };

class TError : public std::runtime_error {
public:
    TError(TErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
    TErrorKind Kind() const { return kind_; }

private:
    TErrorKind kind_;
};

// The operating system's text for an errno value.
std::string SystemText(int error);

// printf-style "%s" substitution for the fixed message texts, in order.
std::string FormatMessage(const std::string& pattern, std::initializer_list<std::string> args);

} // namespace tq
