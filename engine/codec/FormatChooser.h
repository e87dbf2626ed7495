#pragma once

#include "engine/codec/WaveFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tq {

// One writable format of the chooser: an encoding in a given variant, offered at the
// listed rates and channel counts.
struct TWritableFormat {
    std::string Name;    // the short name the command line takes: "pcm16", "ima-adpcm"
    std::string Caption; // what the chooser lists
    TdeWaveFormat Template;
    std::vector<uint32_t> Rates;
    std::vector<int> Channels;

    // The format at channels and rate, or nothing when the encoding cannot take them.
    std::optional<TdeWaveFormat> Build(int channels, uint32_t rate) const;
};

// The chooser's list; the chooser dialog offers every rate and channel count of each.
const std::vector<TWritableFormat>& WritableFormats();
const TWritableFormat* FindWritableFormat(const std::string& name);

} // namespace tq
