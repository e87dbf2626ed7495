#pragma once

#include <QString>

class QKeyEvent;
class QPushButton;

namespace tq::ui {

// A dialog button that Enter in an edit does not press unless it is the default.
QPushButton* DialogButton(const QString& name, const QString& caption);
// Escape without Ctrl, Alt or Shift: the dialogs' Cancel (or Stop while a preview plays).
bool PlainEscape(const QKeyEvent& event);

} // namespace tq::ui
