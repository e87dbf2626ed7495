#pragma once

#include "plugin/editor/EditForm.h"
#include "plugin/editor/FormPalette.h"

#include <cairo.h>

namespace fathomix {

inline constexpr const char* kVersionText = "V2.2";

// Draws the whole 560 × 285 face for the form's state at the cairo context's origin.
void PaintForm(cairo_t* cr, const TFathomixEditForm& form);

} // namespace fathomix
