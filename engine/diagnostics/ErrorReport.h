#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace tq {

// What the error report needs of a captured exception, taken on the thread that raised
// it: the report text itself may be built later, on the user-interface thread.
struct TCapturedError {
    std::string ClassName;      // demangled
    std::string Message;        // the text of a std::exception
    bool HasMessage = false;
    bool OsException = false;   // a fatal signal
    std::vector<uintptr_t> Stack; // the raise address first, then the callers' return addresses
    std::string Maps;           // the module layout of the process the addresses belong to
};

// The stack recorded when the exception object at this address was thrown; empty when
// none was recorded (the recorder is not linked, or the object was never thrown).
using TRaiseStackLookup = std::vector<uintptr_t> (*)(const void* exceptionObject);
void SetRaiseStackLookup(TRaiseStackLookup lookup);

TCapturedError CaptureError(std::exception_ptr error);

// The report: the exception line, the place it was raised, the stack lines, a line
// break, then the trace lines (oldest first).
std::string ReportText(const TCapturedError& error, const std::vector<std::string>& traceLines);

} // namespace tq
