/*
 * Declares the vst-scan command's entry point, which returns an exit code.
 */
#pragma once

#include <string>
#include <vector>

namespace tq::cli {

int RunVstScan(const std::vector<std::string>& args);

} // namespace tq::cli
