#pragma once

#include <QIcon>

class QStyle;

namespace tq::ui {

inline constexpr int kCommandIconSize = 20;

// The picture of a command: the platform style's where one fits, else one drawn here.
// Every picture has a grey, faint look for the disabled state. Empty for a command
// without a picture.
QIcon CommandIcon(const QStyle& style, const QString& name);

} // namespace tq::ui
