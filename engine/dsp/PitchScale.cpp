/*
 * Pitch-shifts each channel with a phase vocoder. ProcessBlock copies one channel at a time into a
 * double work buffer in a 16-bit scale. Transform queues those samples and, every N / Oversampling
 * of them, ProcessFrame runs Analyse (windowed forward FFT, then per-bin magnitude and true
 * frequency from phase differences), Shift (moves bins by the pitch ratio) and Synthesise (phase
 * accumulation, inverse FFT, windowed overlap-add). The magnitude and frequency arrays are shared
 * by all channels and rewritten by every frame, while queues, phases and the accumulator live in
 * each TChannel.
 */
#include "engine/dsp/PitchScale.h"

#include "engine/dsp/WindowFunction.h"

#include <cmath>
#include <numbers>

namespace tq {
namespace {

constexpr double kPi = std::numbers::pi;

// The pitch scaler's 16-bit scale: 8- and 24-bit samples are scaled by 128.
template <class L> double ReadScaled(const uint8_t* p) {
    // 8-bit raw values are multiplied by 128 and 24-bit raw values divided by 128, floats are
    // multiplied by 32768, and other layouts use their work value.
    if constexpr (L::kBytes == 1)
        return L::ReadRaw(p) * 128;
    else if constexpr (L::kBytes == 3)
        return L::ReadRaw(p) / 128;
    else if constexpr (L::kIsFloat)
        return L::ReadRaw(p) * 32768;
    else
        return L::ReadWork(p);
}

template <class L> void WriteScaled(uint8_t* p, double y) {
    if constexpr (L::kBytes == 1)
        L::WriteRaw(p, y / 128);
    else if constexpr (L::kBytes == 3)
        L::WriteRaw(p, y * 128);
    else if constexpr (L::kIsFloat)
        L::WriteRaw(p, y / 32768);
    else
        L::WriteWork(p, y);
}

} // namespace

// Builds the windows for a 1024-point FFT before any block runs.
TDCPitchScale::TDCPitchScale() { SetFFTSize(TDCFFTSize::fts1024); }

void TDCPitchScale::ClearState() {
    for (TChannel& channel : channels_)
        channel = TChannel{};
}

void TDCPitchScale::SetFFTSize(TDCFFTSize size) {
    // Queued samples and phases belong to the old size, so they are cleared first.
    ClearState();
    fft_.SetFFTSize(size);
    fft_.SetReOrder(true);
    fft_.SetScale(false);
    const int n = fft_.FFTSizeInt();
    analysisWindow_.resize(size_t(n));
    synthesisWindow_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        analysisWindow_[size_t(i)] = Weight(i, n, 2, 1.0);
        // The synthesis window folds in a fixed gain: for n 1024 each weight is multiplied by 2 /
        // 512 / 1.1.
        synthesisWindow_[size_t(i)] = analysisWindow_[size_t(i)] * 2 / (n / 2) / 1.1;
    }
}

void TDCPitchScale::Analyse(TChannel& channel, const TFrameSettings& s) {
    const int n = fft_.FFTSizeInt();
    float* x = fft_.Buffer();
    for (int i = 0; i < n; ++i) {
        // The FFT buffer holds interleaved complex values, so the real input goes to even slots
        // and the imaginary slots are zeroed.
        x[2 * i] = float(channel.inputQueue[size_t(i)] * analysisWindow_[size_t(i)]);
        x[2 * i + 1] = 0;
    }
    fft_.Forward();
    for (int k = 0; k <= n / 2; ++k) {
        const double re = x[2 * k], im = x[2 * k + 1];
        const double phase = std::atan2(-im, re);
        double d = phase - channel.lastPhase[size_t(k)];
        channel.lastPhase[size_t(k)] = phase;
        // Removes the advance that a wave centred on bin k makes in one hop, k times 2π·hop/N.
        d -= k * s.expected;
        // Wrap the phase deviation into -pi..pi: q is made even, away from zero.
        auto q = int64_t(d / kPi);
        // Example: d 4 gives q 1, which becomes 2, so d becomes 4 - 2π ≈ -2.28. d -4 gives q -2
        // and d ≈ 2.28.
        q += q % 2;
        d -= kPi * double(q);
        analysisMagnitude_[size_t(k)] = 2 * std::sqrt(re * re + im * im);
        // True frequency in hertz: the bin's centre plus the wrapped deviation scaled back over a
        // full hop, in bins times binHertz.
        analysisFrequency_[size_t(k)] = k * s.binHertz + (s.oversampling * d / (2 * kPi)) * s.binHertz;
    }
}

void TDCPitchScale::Shift(const TFrameSettings& s) {
    const int half = fft_.FFTSizeInt() / 2;
    std::fill_n(synthesisMagnitude_.begin(), half + 1, 0.0);
    std::fill_n(synthesisFrequency_.begin(), half + 1, 0.0);
    for (int l = 0; l <= half; ++l) {
        // A pitch of 0 maps every bin past the end (or to NaN): nothing is taken.
        const double source = std::nearbyint(l / s.pitch);
        if (!(source <= half))
            continue;
        // With pitch 2.0, l 5 takes source round(2.5) = 2 under the default round-to-even mode,
        // and that bin's frequency is doubled.
        const auto i = size_t(source);
        // The array starts zeroed, so a source bin is taken only when its magnitude is positive.
        if (analysisMagnitude_[i] > synthesisMagnitude_[size_t(l)]) {
            synthesisMagnitude_[size_t(l)] = analysisMagnitude_[i];
            synthesisFrequency_[size_t(l)] = s.pitch * analysisFrequency_[i];
        }
        // An output bin that still has no frequency copies the bin below it.
        if (synthesisFrequency_[size_t(l)] == 0 && l > 0) {
            synthesisMagnitude_[size_t(l)] = synthesisMagnitude_[size_t(l) - 1];
            synthesisFrequency_[size_t(l)] = synthesisFrequency_[size_t(l) - 1];
        }
    }
}

void TDCPitchScale::Synthesise(TChannel& channel, const TFrameSettings& s) {
    const int n = fft_.FFTSizeInt();
    const int step = n / s.oversampling;
    float* x = fft_.Buffer();
    for (int m = 0; m <= n / 2; ++m) {
        double& phase = channel.sumPhase[size_t(m)];
        // Each bin's phase advances by its frequency's deviation from the bin centre over one hop,
        // plus the advance of a bin-centred wave.
        phase += (synthesisFrequency_[size_t(m)] - m * s.binHertz) / s.binHertz * 2 * kPi / s.oversampling +
                 m * s.expected;
        x[2 * m] = float(synthesisMagnitude_[size_t(m)] * std::cos(phase));
        x[2 * m + 1] = float(-synthesisMagnitude_[size_t(m)] * std::sin(phase));
    }
    // Bins above N/2 stay zero, and only the real part of the inverse is used.
    std::fill(x + 2 * (n / 2 + 1), x + 2 * n, 0.0f);
    fft_.Inverse();
    double* acc = channel.accumulator.data();
    for (int i = 0; i < n; ++i)
        acc[i] += synthesisWindow_[size_t(i)] * x[2 * i] / s.oversampling;
    // The first hop of the accumulator becomes the next output. The rest moves down by a hop, and
    // the input queue drops its oldest hop.
    std::copy_n(acc, step, channel.outputQueue.begin());
    std::copy(acc + step, acc + step + n, acc);
    std::copy(channel.inputQueue.begin() + step, channel.inputQueue.begin() + n, channel.inputQueue.begin());
}

void TDCPitchScale::ProcessFrame(TChannel& channel, const TFrameSettings& settings) {
    Analyse(channel, settings);
    Shift(settings);
    Synthesise(channel, settings);
}

void TDCPitchScale::Transform(TChannel& channel, double* samples, int32_t count, const TFrameSettings& s) {
    const int n = fft_.FFTSizeInt();
    // Example: n 1024 and oversampling 8 give a hop of 128 and a latency of 896.
    const int latency = n - n / s.oversampling;
    // A fresh channel starts at the latency; so does one whose latency grew with a new
    // Oversampling, which would otherwise read before the output queue.
    if (channel.position < latency)
        channel.position = latency;
    for (int32_t i = 0; i < count; ++i) {
        channel.inputQueue[size_t(channel.position)] = samples[i];
        samples[i] = channel.outputQueue[size_t(channel.position - latency)];
        // After each hop of new samples, position returns to the latency and a frame is processed,
        // which refills outputQueue[0..hop).
        if (++channel.position >= n) {
            channel.position = latency;
            ProcessFrame(channel, s);
        }
    }
}

template <class L>
void TDCPitchScale::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    const int n = fft_.FFTSizeInt();
    // work_ only grows.
    work_.resize(std::max(work_.size(), size_t(frames)));
    const int stride = channels * L::kBytes;
    for (int c = 0; c < channels; ++c) {
        // A channel with an unusable oversampling is left untouched in the buffer.
        const int oversampling = oversampling_.For(c, Seperate());
        // An oversampling of 0 or above N gives no step to advance by.
        if (oversampling < 1 || oversampling > n)
            continue;
        // Pitch is in thousandths. At 44100 Hz with N 1024, binHertz is about 43.07, and expected,
        // 2π·hop/N, is π/4 for oversampling 8.
        const TFrameSettings s{pitch_.For(c, Seperate()) / 1000.0, oversampling, double(sampleRate) / n,
                               2 * kPi * double(n / oversampling) / n};
        uint8_t* p = data + c * L::kBytes;
        for (int32_t f = 0; f < frames; ++f, p += stride)
            work_[size_t(f)] = ReadScaled<L>(p);
        Transform(channels_[c], work_.data(), frames, s);
        p = data + c * L::kBytes;
        for (int32_t f = 0; f < frames; ++f, p += stride)
            WriteScaled<L>(p, work_[size_t(f)]);
    }
}

// Explicit instantiation of the rate-processor base for this class.
template class TDCRateProcessor<TDCPitchScale>;

} // namespace tq
