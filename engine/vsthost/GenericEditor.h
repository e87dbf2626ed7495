#pragma once

#include <cstdint>
#include <string>

namespace tq {

// How the host shows a plug-in: its own editor, or one of the generic ones.
enum TGUIStyle { gsDefault, gsOld, gsList };

// The generic list editor: one row of 16 pixels per parameter and 4 more.
inline constexpr int kParamRowHeight = 16;
inline int GenericListHeight(int32_t numParams) { return numParams * kParamRowHeight + 4; }
// The list editor's bars run 0 to 1000, the old editor's 0 to 100.
inline constexpr int kListBarSteps = 1000;
inline constexpr int kOldBarSteps = 100;

// The list editor's value text: display and label; past 8 characters the display loses
// the trailing zeros after its decimal point, past 9 the label is left off.
std::string ParamValueText(const std::string& display, const std::string& label);

} // namespace tq
