/*
 * Checks how captured exceptions and fatal signals become report text. The first line names the
 * exception type and its message. The following lines give module, procedure, unit and line for
 * each frame. A blank line comes before the trace lines. The raise-site recorder is installed once
 * for the suite so each throw can be tied to where it happened. Other tests check that capture
 * suspension is per thread, and that a forked child killed by a signal leaves a crash file the
 * parent reads back, renders and removes.
 */
#include "engine/diagnostics/Capture.h"
#include "engine/diagnostics/CrashReport.h"
#include "engine/diagnostics/ErrorReport.h"
#include "engine/diagnostics/RaiseSite.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace tq {
namespace {

// Set by ThrowFromHere to the source line of its TError throw, so the expected line follows edits
// to that function.
int throwLine = 0;

// Kept out of line so it appears as its own frame and the report can name it as the procedure.
[[gnu::noinline]] void ThrowFromHere(int kind) {
    // Two lines below is the TError throw inside the if; moving either line makes the first test
    // expect the wrong line number.
    throwLine = __LINE__ + 2;
    if (kind == 0)
        throw TError(TErrorKind::Malformed, "the data is broken");
    // Any kind other than 0 throws a plain int, which is not a std::exception and so has no
    // message.
    throw 42;
}

// A write through a null pointer raises SIGSEGV; any other value ends in abort, which raises
// SIGABRT.
[[gnu::noinline]] void CrashHere(int how) {
    if (how == SIGSEGV)
        *static_cast<volatile int*>(nullptr) = 1;
    std::abort();
}

// Hands the exception thrown by ThrowFromHere back as a pointer; both paths of ThrowFromHere
// throw, so the nullptr return is not reached.
std::exception_ptr Thrown(int kind) {
    try {
        ThrowFromHere(kind);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// Returns the zero-based line index of text without its line feed; for "a\nb\nc" and index 1,
// start becomes 2 and the result is "b".
std::string Line(const std::string& text, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i)
        start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

class ErrorReport : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so every throw below is recorded with its raise
    // site.
    static void SetUpTestSuite() { InstallRaiseSiteRecorder(); }
};

TEST_F(ErrorReport, TheReportNamesTheExceptionAndWhereItWasRaised) {
    // The trace lines are passed oldest first and must end the text in that same order.
    const std::string text = ReportText(CaptureError(Thrown(0)), {"Tracing first", "Tracing second"});
    EXPECT_EQ(Line(text, 0), "Exception tq::TError: the data is broken");
    const std::string raised = Line(text, 1);
    // rfind starting at position 0 can only match at the start, so this checks that the line
    // begins with the prefix.
    EXPECT_EQ(raised.rfind("  Exception occured at $", 0), 0u) << text;
    EXPECT_NE(raised.find("(Module \"tq_report_test\", Procedure \"tq::(anonymous namespace)::ThrowFromHere(int)\", "
                          "Unit \"ErrorReportTest.cpp\", Line " + std::to_string(throwLine) + ")"),
              std::string::npos)
        << text;
    // The next frame is the caller, Thrown.
    EXPECT_NE(Line(text, 2).find("Procedure \"tq::(anonymous namespace)::Thrown(int)\""), std::string::npos) << text;
    const std::string trace = "\n\nTracing first\nTracing second\n";
    ASSERT_GT(text.size(), trace.size());
    EXPECT_EQ(text.substr(text.size() - trace.size()), trace) << "a blank line, then the trace, oldest first";

    // Not a std::exception: no message; a raise on another thread is found from there.
    TCapturedError elsewhere;
    // The worker thread is joined before the report is built, so the raise site must still be
    // found after the thread that threw has ended.
    std::thread([&elsewhere] { elsewhere = CaptureError(Thrown(0)); }).join();
    EXPECT_EQ(Line(ReportText(CaptureError(Thrown(1)), {}), 0), "Exception int");
    EXPECT_NE(ReportText(elsewhere, {}).find("ThrowFromHere"), std::string::npos);
}

TEST_F(ErrorReport, SuspendingCaptureHoldsForTheThreadThatDidIt) {
    int reported = 0;
    SetCaptureNotifier([&reported](std::exception_ptr) { ++reported; });
    {
        TCaptureSuspension decoding;
        // The suspension belongs to this thread only, so a capture on another thread is still
        // reported and counted.
        std::thread([] { EXPECT_TRUE(ReportCaptured(std::make_exception_ptr(std::runtime_error("audio")))); }).join();
        // On the suspending thread the capture is declined and the notifier is not called, which
        // leaves the count at 1.
        EXPECT_FALSE(ReportCaptured(std::make_exception_ptr(std::runtime_error("expected"))));
    }
    // Clearing the notifier stops later captures from touching this test's local counter after it
    // is gone.
    SetCaptureNotifier({});
    EXPECT_EQ(reported, 1);
}

TEST_F(ErrorReport, AFatalSignalLeavesAReportForTheNextStart) {
    for (int signal : {SIGSEGV, SIGABRT}) {
        const test::TTempDir settings;
        // The crash happens in a forked child so the signal ends only that child. The child writes
        // 25 trace lines before installing the handler.
        const pid_t child = ::fork();
        if (child == 0) {
            TTrace trace;
            trace.Open(settings.Path());
            for (int i = 1; i <= 25; ++i)
                trace.WriteLine("entry " + std::to_string(i));
            InstallCrashHandler(settings.Path(), trace.Path());
            CrashHere(signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // The handler must let the original signal end the process, so the status shows that
        // signal and not a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "the signal still ends the process";
        const auto report = ReadCrashReport(settings.Path());
        ASSERT_TRUE(report.has_value());
        EXPECT_TRUE(report->Error.OsException);
        // Only the last 20 trace lines are kept: of entries 1 to 25, that is entries 6 to 25.
        ASSERT_EQ(report->TraceLines.size(), 20u);
        EXPECT_EQ(report->TraceLines.front(), "entry 6");
        EXPECT_EQ(report->TraceLines.back(), "entry 25");
        const std::string text = ReportText(report->Error, report->TraceLines);
        EXPECT_EQ(Line(text, 0), std::string("Exception ") + (signal == SIGSEGV ? "SIGSEGV" : "SIGABRT") +
                                     " (OS Exception)");
        EXPECT_NE(text.find("Procedure \"tq::(anonymous namespace)::CrashHere(int)\", Unit \"ErrorReportTest.cpp\""),
                  std::string::npos)
            << text;
        RemoveCrashReport(settings.Path());
        EXPECT_FALSE(ReadCrashReport(settings.Path()).has_value());
    }
    const test::TTempDir settings;
    // A file without the expected header, and one whose signal field is not a number, both read as
    // no report.
    test::WriteAll(settings / kCrashFileName, "not a report\n");
    EXPECT_FALSE(ReadCrashReport(settings.Path()).has_value());
    test::WriteAll(settings / kCrashFileName, "TQCRASH 1\nsignal zz\n");
    EXPECT_FALSE(ReadCrashReport(settings.Path()).has_value());
}

} // namespace
} // namespace tq
