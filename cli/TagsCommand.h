#pragma once

#include <string>
#include <vector>

namespace tq {
class Tcodec;
}

namespace tq::cli {

// "Tag NAME: VALUE" for every tag string that is set, or "Tags: none".
void PrintTags(const Tcodec& codec);
int RunTags(const std::vector<std::string>& args);

} // namespace tq::cli
