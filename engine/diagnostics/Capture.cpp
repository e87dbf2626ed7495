#include "engine/diagnostics/Capture.h"

namespace tq {
namespace {

// Capture lives on the user-interface thread only; audio threads never touch it.
int suspendDepth = 0;
TCaptureNotifier captureNotifier;

} // namespace

void SuspendCapture() { ++suspendDepth; }

void ResumeCapture() {
    if (suspendDepth > 0)
        --suspendDepth;
}

bool CaptureActive() { return suspendDepth == 0; }

void SetCaptureNotifier(TCaptureNotifier notifier) { captureNotifier = std::move(notifier); }

bool ReportCaptured(std::exception_ptr error) {
    if (!CaptureActive() || !captureNotifier)
        return false;
    TCaptureSuspension suspension; // the notifier's own failures are not reported again
    captureNotifier(error);
    return true;
}

} // namespace tq
