/*
 * The part shared by the tone generators. Begin checks Frequency against the range allowed at the
 * rate and restarts the position. PeriodFrames and Peak give the period length and the 16-bit peak
 * that the waveforms are built from.
 */
#include "engine/shell/Errors.h"
#include "engine/tools/GeneratorRanges.h"
#include "engine/tools/Generators.h"

namespace tq {

void TTone::Begin(int32_t rate) {
    const TRangeResult frequency = ToneFrequencyRange(rate).Check(static_cast<double>(Frequency));
    if (!frequency.InRange())
        throw TError(TErrorKind::Unsupported, frequency.Message);
    rate_ = rate;
    position_ = 0;
}

int64_t TTone::PeriodFrames() const {
    // For example, 44100 / 1000 Hz = 44.1, which rounds to 44 frames.
    return RoundToInt(rate_ / static_cast<double>(Frequency));
}

int32_t TTone::Peak() const {
    // For example, an Amplitude of 0.25 gives 8191.75, which rounds to 8192.
    return static_cast<int32_t>(RoundToInt(static_cast<double>(Amplitude) * 32767));
}

void TTone::Save(TStepRecord& record) const {
    TGenerator::Save(record);
    record.SetDouble("Frequency", Frequency);
    record.SetDouble("Duration", Duration);
}

void TTone::Load(const TStepRecord& record) {
    TGenerator::Load(record);
    Frequency = static_cast<float>(record.Double("Frequency"));
    Duration = static_cast<float>(record.Double("Duration"));
}

} // namespace tq
