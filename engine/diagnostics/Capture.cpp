#include "engine/diagnostics/Capture.h"

namespace tq {
namespace {

// Suspensions belong to the thread that makes them: a decoding attempt on one thread
// does not hide an unexpected failure on another. The notifier is set once at start-up.
thread_local int suspendDepth = 0;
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
