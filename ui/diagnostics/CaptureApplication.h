#pragma once

#include <QApplication>

namespace tq::ui {

// The editor's application object: an exception that escapes a command or an event
// handler ends at the capture notifier (the error report), never out of the event loop.
class TCaptureApplication : public QApplication {
    Q_OBJECT
public:
    TCaptureApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tq::ui
