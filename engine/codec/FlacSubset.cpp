#include "engine/codec/FlacSubset.h"

namespace tq {

bool InStreamableSubset(const TFlacSettings& settings, uint32_t rate) {
    constexpr int kMaxBlock = 16384;
    constexpr int kMaxBlockUpTo48k = 4608;
    constexpr int kMaxLpcUpTo48k = 12;
    constexpr int kMaxPartitionOrder = 8;
    // The frame header can name these rates itself; others need the stream info.
    const bool rateInHeader = rate <= 65535 || (rate % 10 == 0 && rate <= 655350);
    if (settings.BlockSize > kMaxBlock || settings.MaxResidualPartitionOrder > kMaxPartitionOrder || !rateInHeader)
        return false;
    if (rate <= 48000 && (settings.BlockSize > kMaxBlockUpTo48k || settings.MaxLPCOrder > kMaxLpcUpTo48k))
        return false;
    return true;
}

} // namespace tq
