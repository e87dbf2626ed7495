/*
 * Wraps Qt event delivery so that an exception thrown by any handler does not leave notify. The
 * exception is first offered to ReportCaptured. If that declines, the message is written to stderr
 * and to the event log. In both cases the event counts as unhandled.
 */
#include "ui/diagnostics/CaptureApplication.h"

#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/EventLog.h"

#include <cstdio>

namespace tq::ui {

TCaptureApplication::TCaptureApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TCaptureApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (ReportCaptured(std::current_exception()))
            return false;
        // Before the notifier is registered, or inside a stretch that expects failures.
        std::string what = "an exception that is no std::exception";
        try {
            // Rethrowing the current exception lets the message be taken from what() when it
            // derives from std::exception.
            throw;
        } catch (const std::exception& error) {
            what = error.what();
        } catch (...) {
        }
        std::fprintf(stderr, "Tonequill: unreported exception: %s\n", what.c_str());
        AddLine("Unreported exception: " + what);
        return false;
    }
}

} // namespace tq::ui
