#pragma once

#include <string>

namespace fathomix {

// The plug-in's number display: "  Huge! " for x >= 10000000 or x <= -1000000,
// "0.000000" for 0, otherwise the general format of the value widened to extended
// precision (15 significant digits) cut to its first 8 characters.
std::string FloatText(float x);

} // namespace fathomix
