#pragma once

#include <string>
#include <vector>

namespace tq::cli {

// tonequill-cli vst-info PLUGIN.so: what the host learns when it opens the plug-in.
int RunVstInfo(const std::vector<std::string>& args);

} // namespace tq::cli
