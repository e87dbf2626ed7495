#pragma once

#include <string>
#include <vector>

namespace tq::cli {

// tonequill-cli check-update [--site URL] [--ca FILE]
int RunCheckUpdate(const std::vector<std::string>& args);
// tonequill-cli send-report FILE [--from ADDRESS]
int RunSendReport(const std::vector<std::string>& args);

} // namespace tq::cli
