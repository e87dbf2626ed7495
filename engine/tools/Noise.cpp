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

// The block's seed lets an undo after a restart rebuild the block should removing it fail.
// Seed is kept as text: "" when the noise is new each time.
void TNoise::Save(TStepRecord& record) const {
    TGenerator::Save(record);
    record.SetDouble("Duration", Duration);
    record.Set("Seed", Seed ? std::to_string(*Seed) : "");
    record.Set("BlockSeed", std::to_string(blockSeed_));
}

void TNoise::Load(const TStepRecord& record) {
    TGenerator::Load(record);
    Duration = static_cast<float>(record.Double("Duration"));
    const std::string seed = record.Text("Seed");
    Seed.reset();
    if (!seed.empty())
        Seed = std::stoull(seed);
    blockSeed_ = std::stoull(record.Text("BlockSeed"));
}

} // namespace tq
