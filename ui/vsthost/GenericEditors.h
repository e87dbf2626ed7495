#pragma once

#include <QSize>

class QWidget;

namespace tq {
class TVstPlugIn;
}

namespace tq::ui {

// The host's editors for a plug-in without one of its own (or with another GUIStyle):
// controls created inside parent that set the plug-in's parameters. Each returns the
// size the controls need at the parent's width.

// gsList: per parameter a name label "LbL<i>", a scroll bar "ParamBar<i>" (0 to 1000) and
// a value label "LbV<i>".
QSize ShowListEditor(TVstPlugIn& plugIn, QWidget* parent);
// gsOld: a combo box "ParamBox" choosing the parameter, a bar "ParamBar" (0 to 100) and
// a label "LbL" with the value.
QSize ShowOldEditor(TVstPlugIn& plugIn, QWidget* parent);
// Frees the controls either of them created.
void FreeGenericEditor(QWidget* parent);

} // namespace tq::ui
