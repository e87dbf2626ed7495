#include "engine/tools/Generators.h"

#include <chrono>

namespace tq {

void TNoise::Begin(int32_t rate) {
    blockSeed_ =
        Seed ? *Seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    Restart(rate);
}

void TNoise::Restart(int32_t) {
    random_.seed(blockSeed_);
    ResetWalk();
}

} // namespace tq
