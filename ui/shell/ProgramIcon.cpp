#include "ui/shell/ProgramIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// A resource in a static library is linked only when something names it.
static void LoadIconResource() { Q_INIT_RESOURCE(ProgramIcon); }

namespace tq::ui {

const QIcon& ProgramIcon() {
    // Rendered here rather than left to an icon plug-in, which may be missing at run time.
    static const QIcon icon = [] {
        LoadIconResource();
        QSvgRenderer renderer(QStringLiteral(":/tonequill.svg"));
        QIcon drawn;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            renderer.render(&painter);
            painter.end();
            drawn.addPixmap(pixmap);
        }
        return drawn;
    }();
    return icon;
}

} // namespace tq::ui
