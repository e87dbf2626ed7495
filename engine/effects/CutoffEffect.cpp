/*
 * Converts cut-offs to the filters' units and refuses documents without a usable rate.
 */
#include "engine/effects/CutoffEffect.h"

#include <algorithm>
#include <cmath>

namespace tq {

int32_t CutoffUnits(int hertz, int32_t sampleRate) {
    // The floor of 1 keeps a rate of 0 or 1 from dividing by zero.
    const int32_t nyquist = std::max(sampleRate / 2, 1);
    // At 44100 Hz, 11025 Hz gives 11025 × 10000 / 22050 = 5000.
    return static_cast<int32_t>(std::nearbyint(std::min<double>(hertz, nyquist) * 10000.0 / nyquist));
}

std::string FilterRefusal(const TDocumentState& document) {
    return document.GetData().SampleRate / 2 < 1 ? "Sampling rate has not been set" : "";
}

} // namespace tq
