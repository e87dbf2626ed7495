#include "plugin/editor/FathomixEditor.h"

namespace fathomix {

TFathomixEditor::TFathomixEditor(TAudioEffect& effect) : TEffEditor(effect) {}

vst2::TRect* TFathomixEditor::GetRect() { return &rect_; }

} // namespace fathomix
