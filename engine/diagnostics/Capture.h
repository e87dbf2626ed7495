#pragma once

#include <exception>
#include <functional>

namespace tq {

// Exception capture: while it is on, an unexpected exception that reaches a command
// boundary is reported to the notifier (the error report). Code in which exceptions are
// expected (decoding attempts, plug-in loading, the trace itself) suspends it; the
// suspensions nest.
void SuspendCapture();
void ResumeCapture();
bool CaptureActive();

using TCaptureNotifier = std::function<void(std::exception_ptr)>;
void SetCaptureNotifier(TCaptureNotifier notifier);
// Hands the exception to the notifier when capture is on; returns whether it did.
bool ReportCaptured(std::exception_ptr error);

class TCaptureSuspension {
public:
    TCaptureSuspension() { SuspendCapture(); }
    ~TCaptureSuspension() { ResumeCapture(); }
    TCaptureSuspension(const TCaptureSuspension&) = delete;
    TCaptureSuspension& operator=(const TCaptureSuspension&) = delete;
};

} // namespace tq
