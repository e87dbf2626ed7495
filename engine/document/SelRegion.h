#pragma once

#include <cstdint>

namespace tq {

// The selection of a document, copied whole into every edit step and put back on undo
// and redo. Start is never after End: whoever sets it orders the two.
struct TSelRegion {
    bool Exists = false;
    bool Complete = false;
    int64_t Start = 0;
    int64_t End = 0;
    int32_t StartColumn = 0;
    int32_t EndColumn = 0;
    int64_t EdgeAnchor = 0;
    uint8_t Channel = 2; // 0 left, 1 right, 2 both
    bool OverEdge = false;

    int64_t Length() const { return End - Start; }
};

inline constexpr uint8_t kChannelLeft = 0;
inline constexpr uint8_t kChannelRight = 1;
inline constexpr uint8_t kChannelBoth = 2;

} // namespace tq
