/*
 * Builds named dialog buttons that do not turn default when focused, and tells a bare Escape press
 * from one with Ctrl, Alt or Shift.
 */
#include "ui/shell/DialogButtons.h"

#include <QKeyEvent>
#include <QPushButton>

namespace tq::ui {

QPushButton* DialogButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

bool PlainEscape(const QKeyEvent& event) {
    return event.key() == Qt::Key_Escape &&
           (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
}

} // namespace tq::ui
