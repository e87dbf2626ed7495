#pragma once

#include "engine/edit/EditFixture.h"
#include "engine/effects/EffectKinds.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tq::test {

// A document for effect tests with the shared processors beside it.
class TEffectDocument : public TEditDocument {
public:
    using TEditDocument::TEditDocument;

    Tdsp& Dsp() { return dsp_; }

    std::unique_ptr<TRangeEffect> Create(const char* cliName, const std::vector<int>& positions) {
        const TEffectKind* kind = FindEffectKind(cliName);
        EXPECT_NE(kind, nullptr) << cliName;
        return CreateEffect(*kind, State(), dsp_, positions);
    }
    bool Run(const char* cliName, const std::vector<int>& positions) {
        return RunEffect(State(), Create(cliName, positions));
    }

private:
    Tdsp dsp_;
};

// Rounds to the nearest integer, halves to the even neighbour, without the FPU's mode.
inline int64_t RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    const auto base = static_cast<int64_t>(floor);
    if (fraction > 0.5 || (fraction == 0.5 && (base & 1) != 0))
        return base + 1;
    return base;
}

inline int16_t Clip16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32767, 32767));
}

} // namespace tq::test
