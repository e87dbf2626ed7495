#pragma once

#include "engine/document/TtqFileStream.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tq {

// The document record, copied whole into every operation. Store is shared, never owned
// by the record: the document owns it.
struct TtqAudiodata {
    TtqFileStream* Store = nullptr;
    uint8_t ChannelMode = 0; // 0 mono, 1 stereo
    std::string FormatName = "(WAVE) PCM";
    int32_t BitsPerSample = 16;
    int32_t SampleRate = 44100;
};

inline int FrameBytes(const TtqAudiodata& data) { return data.ChannelMode == 1 ? 4 : 2; }
inline int Channels(const TtqAudiodata& data) { return data.ChannelMode == 1 ? 2 : 1; }

// Derived values, 64-bit so that stores over 2 GiB work. An empty store has zoom level
// and scroll scale 0.
int64_t SampleCount(const TtqAudiodata& data);
int MaxZoomLevel(int64_t sampleCount);
double ScrollScale(int64_t sampleCount);

// Creates an empty store file and reopens it read-write with share deny-none, so the
// player's read-only handle can read it while the document holds it.
std::unique_ptr<TtqFileStream> CreateEmptyStore(const std::filesystem::path& fileName);

// Copies the frames [start, end) of the store raw into a new file (created or emptied).
void SaveRangeToFile(const TtqAudiodata& data, const std::filesystem::path& fileName, int64_t start, int64_t end);

// historyRow is the selected row of the history (0 = "Original").
bool IsModified(int historyRow, const TtqAudiodata& data, const std::string& caption);

// "Untitled n" with the smallest n that no open document uses as its caption.
std::string NextUntitledCaption(const std::vector<std::string>& openCaptions);

} // namespace tq
