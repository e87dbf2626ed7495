#include "engine/dsp/fReeverbFilter.h"

#include <algorithm>

namespace tq {

// A line of no samples could not be indexed: one sample is the shortest.
void TReverbLine::Resize(int32_t length) {
    values_.resize(size_t(std::max(length, 1)), 0.0f);
    position_ = 0;
}

void TReverbLine::Clear() {
    std::fill(values_.begin(), values_.end(), 0.0f);
    position_ = 0;
}

} // namespace tq
