#include "engine/dsp/PitchScale.h"

#include "engine/dsp/WindowFunction.h"

#include <cmath>
#include <numbers>
#include <thread>

namespace tq {
namespace {

constexpr double kPi = std::numbers::pi;

// The pitch scaler's 16-bit scale: 8- and 24-bit samples are scaled by 128.
template <class L> double ReadScaled(const uint8_t* p) {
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

TDCPitchScale::TDCPitchScale() { SetFFTSize(TDCFFTSize::fts1024); }

void TDCPitchScale::ClearState() {
    for (TChannel& channel : channels_)
        channel = TChannel{};
}

void TDCPitchScale::SetFFTSize(TDCFFTSize size) {
    ClearState();
    for (TScratch& x : scratch_) {
        x.fft.SetFFTSize(size);
        x.fft.SetReOrder(true);
        x.fft.SetScale(false);
    }
    const int n = scratch_[0].fft.FFTSizeInt();
    analysisWindow_.resize(size_t(n));
    synthesisWindow_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        analysisWindow_[size_t(i)] = Weight(i, n, 2, 1.0);
        synthesisWindow_[size_t(i)] = analysisWindow_[size_t(i)] * 2 / (n / 2) / 1.1;
    }
}

void TDCPitchScale::Analyse(TScratch& scratch, TChannel& channel, const TFrameSettings& s) {
    const int n = scratch.fft.FFTSizeInt();
    float* x = scratch.fft.Buffer();
    for (int i = 0; i < n; ++i) {
        x[2 * i] = float(channel.inputQueue[size_t(i)] * analysisWindow_[size_t(i)]);
        x[2 * i + 1] = 0;
    }
    scratch.fft.Forward();
    for (int k = 0; k <= n / 2; ++k) {
        const double re = x[2 * k], im = x[2 * k + 1];
        const double phase = std::atan2(-im, re);
        double d = phase - channel.lastPhase[size_t(k)];
        channel.lastPhase[size_t(k)] = phase;
        d -= k * s.expected;
        // Wrap the phase deviation into -pi..pi: q is made even, away from zero.
        auto q = int64_t(d / kPi);
        q += q % 2;
        d -= kPi * double(q);
        scratch.analysisMagnitude[size_t(k)] = 2 * std::sqrt(re * re + im * im);
        scratch.analysisFrequency[size_t(k)] = k * s.binHertz + (s.oversampling * d / (2 * kPi)) * s.binHertz;
    }
}

void TDCPitchScale::Shift(TScratch& scratch, const TFrameSettings& s) {
    const int half = scratch.fft.FFTSizeInt() / 2;
    std::vector<double>& magnitude = scratch.synthesisMagnitude;
    std::vector<double>& frequency = scratch.synthesisFrequency;
    std::fill_n(magnitude.begin(), half + 1, 0.0);
    std::fill_n(frequency.begin(), half + 1, 0.0);
    for (int l = 0; l <= half; ++l) {
        // A pitch of 0 maps every bin past the end (or to NaN): nothing is taken.
        const double source = std::nearbyint(l / s.pitch);
        if (!(source <= half))
            continue;
        const auto i = size_t(source);
        if (scratch.analysisMagnitude[i] > magnitude[size_t(l)]) {
            magnitude[size_t(l)] = scratch.analysisMagnitude[i];
            frequency[size_t(l)] = s.pitch * scratch.analysisFrequency[i];
        }
        if (frequency[size_t(l)] == 0 && l > 0) {
            magnitude[size_t(l)] = magnitude[size_t(l) - 1];
            frequency[size_t(l)] = frequency[size_t(l) - 1];
        }
    }
}

void TDCPitchScale::Synthesise(TScratch& scratch, TChannel& channel, const TFrameSettings& s) {
    const int n = scratch.fft.FFTSizeInt();
    const int step = n / s.oversampling;
    float* x = scratch.fft.Buffer();
    for (int m = 0; m <= n / 2; ++m) {
        double& phase = channel.sumPhase[size_t(m)];
        phase += (scratch.synthesisFrequency[size_t(m)] - m * s.binHertz) / s.binHertz * 2 * kPi / s.oversampling +
                 m * s.expected;
        x[2 * m] = float(scratch.synthesisMagnitude[size_t(m)] * std::cos(phase));
        x[2 * m + 1] = float(-scratch.synthesisMagnitude[size_t(m)] * std::sin(phase));
    }
    std::fill(x + 2 * (n / 2 + 1), x + 2 * n, 0.0f);
    scratch.fft.Inverse();
    double* acc = channel.accumulator.data();
    for (int i = 0; i < n; ++i)
        acc[i] += synthesisWindow_[size_t(i)] * x[2 * i] / s.oversampling;
    std::copy_n(acc, step, channel.outputQueue.begin());
    std::copy(acc + step, acc + step + n, acc);
    std::copy(channel.inputQueue.begin() + step, channel.inputQueue.begin() + n, channel.inputQueue.begin());
}

void TDCPitchScale::ProcessFrame(TScratch& scratch, TChannel& channel, const TFrameSettings& settings) {
    Analyse(scratch, channel, settings);
    Shift(scratch, settings);
    Synthesise(scratch, channel, settings);
}

void TDCPitchScale::Transform(TScratch& scratch, TChannel& channel, double* samples, int32_t count,
                              const TFrameSettings& s) {
    const int n = scratch.fft.FFTSizeInt();
    const int latency = n - n / s.oversampling;
    // A fresh channel starts at the latency; so does one whose latency grew with a new
    // Oversampling, which would otherwise read before the output queue.
    if (channel.position < latency)
        channel.position = latency;
    for (int32_t i = 0; i < count; ++i) {
        channel.inputQueue[size_t(channel.position)] = samples[i];
        samples[i] = channel.outputQueue[size_t(channel.position - latency)];
        if (++channel.position >= n) {
            channel.position = latency;
            ProcessFrame(scratch, channel, s);
        }
    }
}

template <class L>
void TDCPitchScale::ProcessChannel(TScratch& scratch, uint8_t* data, int32_t frames, int32_t sampleRate, int channels,
                                   int c) {
    const int n = scratch.fft.FFTSizeInt();
    const int oversampling = oversampling_.For(c, Seperate());
    // An oversampling of 0 or above N gives no step to advance by.
    if (oversampling < 1 || oversampling > n)
        return;
    const TFrameSettings s{pitch_.For(c, Seperate()) / 1000.0, oversampling, double(sampleRate) / n,
                           2 * kPi * double(n / oversampling) / n};
    scratch.work.resize(std::max(scratch.work.size(), size_t(frames)));
    const int stride = channels * L::kBytes;
    uint8_t* p = data + c * L::kBytes;
    for (int32_t f = 0; f < frames; ++f, p += stride)
        scratch.work[size_t(f)] = ReadScaled<L>(p);
    Transform(scratch, channels_[c], scratch.work.data(), frames, s);
    p = data + c * L::kBytes;
    for (int32_t f = 0; f < frames; ++f, p += stride)
        WriteScaled<L>(p, scratch.work[size_t(f)]);
}

template <class L>
void TDCPitchScale::ProcessBlock(uint8_t* data, int32_t frames, int32_t sampleRate, int channels) {
    // Every other channel on a second thread, each with its own scratch; the channels share
    // nothing else, so the bits are those of one after the other. A block shorter than a
    // transform is not worth a thread.
    const auto run = [&](int first, int step) {
        for (int c = first; c < channels; c += step)
            ProcessChannel<L>(scratch_[size_t(first % 2)], data, frames, sampleRate, channels, c);
    };
    if (channels < 2 || frames < scratch_[0].fft.FFTSizeInt()) {
        run(0, 1);
        return;
    }
    std::thread second(run, 1, 2);
    run(0, 2);
    second.join();
}

template class TDCRateProcessor<TDCPitchScale>;

} // namespace tq
