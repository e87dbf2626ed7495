#include "ui/shell/Help.h"

#include <QDesktopServices>
#include <QUrl>

namespace tq::ui {

QString SiteAddress() { return "https://tonequill.example.org"; }

void OpenSitePage(const QString& path) { QDesktopServices::openUrl(QUrl(SiteAddress() + path)); }

void OpenHelp(int context) {
    OpenSitePage(QString("%1/help/%2.html").arg(kLanguagePath).arg(context));
}

} // namespace tq::ui
