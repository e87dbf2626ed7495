#include "engine/diagnostics/CrashReport.h"
#include "engine/diagnostics/RaiseSite.h"
#include "engine/diagnostics/Trace.h"
#include "engine/shell/Folders.h"
#include "engine/vsthost/ScanChild.h"
#include "ui/diagnostics/CaptureApplication.h"
#include "ui/diagnostics/ErrorReporter.h"
#include "ui/shell/ProgramIcon.h"
#include "ui/shell/SingleInstance.h"
#include "ui/shell/TfmQuill.h"

#include <QApplication>
#include <QFileInfo>

#include <csignal>

namespace {

QStringList AbsoluteFiles(const QStringList& arguments) {
    QStringList files;
    for (const QString& argument : arguments.mid(1))
        files << QFileInfo(argument).absoluteFilePath();
    return files;
}

} // namespace

int main(int argc, char* argv[]) {
    // The plug-in scan's child: no window, no single-instance hand-over.
    if (tq::IsScanChildCall(argc, argv))
        return tq::RunScanChild(argc, argv);
    // Past a file-size limit a write then fails with its error, which the editor reports,
    // instead of the signal killing it with the documents open.
    std::signal(SIGXFSZ, SIG_IGN);
    tq::InstallRaiseSiteRecorder();
    tq::ui::TCaptureApplication app(argc, argv);
    QApplication::setApplicationName(tq::kAppTitle);
    // Message boxes without a parent show the icon too; the desktop entry names it for the
    // window manager.
    QApplication::setWindowIcon(tq::ui::ProgramIcon());
    QGuiApplication::setDesktopFileName("tonequill");
    const QStringList files = AbsoluteFiles(QApplication::arguments());

    // A running editor takes the files and comes to the front; this start ends.
    const QString name = tq::ui::TSingleInstance::DefaultName();
    if (tq::ui::TSingleInstance::HandOver(name, files))
        return 0;
    tq::ui::TSingleInstance instance(name);
    instance.Listen();

    tq::ui::TfmQuill window;
    QObject::connect(&instance, &tq::ui::TSingleInstance::FilesReceived, &window,
                     [&window](const QStringList& handed) { window.AfterPrompts([&window, handed] { window.OpenFiles(handed); }); });
    window.show();
    // A crash from here on leaves a report that the next start offers, as this one does.
    tq::InstallCrashHandler(tq::LocateFolders().SettingsFolder, tq::Tracer().Path());
    // One prompt at a time, the recovery prompt first; the files open once they are answered.
    window.AfterPrompts([&window] { window.ErrorReporter().OfferCrashReport(); });
    window.StartUpdateCheck();
    if (!files.isEmpty())
        window.AfterPrompts([&window, files] { window.OpenFiles(files); });
    return QApplication::exec();
}
