#pragma once

#include "engine/diagnostics/UpdateCheck.h"

#include <QObject>

#include <functional>
#include <thread>

class QWidget;

namespace tq {
class TIniFile;
}

namespace tq::ui {

// Once per run, about three seconds after start, asks the web site for the published
// version on a worker thread, unless "Remind me later" was chosen within five days. A
// newer version brings up "Tonequill Update".
class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    using TFetch = std::function<TFetchResult(const std::string& url)>;

    TUpdateChecker(TIniFile& ini, QWidget& window);
    ~TUpdateChecker() override;

    bool Due() const { return due_; }
    // The main window's timer adds each interval; the check starts once past the delay.
    void Tick(int milliseconds);
    // Tests put their own fetch in place of the HTTPS one.
    void SetFetch(TFetch fetch) { fetch_ = std::move(fetch); }

signals:
    void Finished();

private:
    void Conclude(const TFetchResult& answer);

    TIniFile& ini_;
    QWidget& window_;
    TFetch fetch_;
    bool due_ = false;
    int elapsed_ = 0;
    std::thread worker_;
};

} // namespace tq::ui
