/*
 * FFT equalizer using overlap-add. band_ holds linear gains per channel slot and bin, with 2.0
 * meaning no change. Design turns a slot's gains into the spectrum of a windowed response of n/4 +
 * 1 taps. ProcessChannel filters each channel in hops of 3n/4 frames, each zero-padded to n,
 * multiplied by that spectrum and summed with the previous hop's n/4-sample tail. Band or
 * separation changes set redesign_, and responses are rebuilt on the next Process.
 */
#include "engine/dsp/Equalizer.h"

#include <cmath>
#include <numbers>

namespace tq {
namespace {

// Out-of-range bands read as 0 and ignore writes.
bool ValidBand(int channel, int bin) {
    return channel >= 0 && channel < kChannelSlots && bin >= 0 && bin < kMaxFFTPoints;
}

// x := x × response, bin by bin, both interleaved (re, im).
void MultiplySpectra(float* __restrict x, const float* __restrict response, int bins) {
    for (int b = 0; b < bins; ++b) {
        const float re = x[2 * b], im = x[2 * b + 1];
        x[2 * b] = re * response[2 * b] - im * response[2 * b + 1];
        x[2 * b + 1] = re * response[2 * b + 1] + im * response[2 * b];
    }
}

} // namespace

TDCEqualizer::TDCEqualizer()
    : band_(size_t(kChannelSlots) * kMaxFFTPoints, 2.0f), overlap_(size_t(kChannelSlots) * kOverlapCapacity, 0.0f) {
    processing_.SetScale(true);
    processing_.SetReOrder(false);
    SetFFTSize(TDCFFTSize::fts1024);
}

void TDCEqualizer::SetFFTSize(TDCFFTSize size) {
    processing_.SetFFTSize(size);
    for (TDCFFT& response : responses_)
        response.SetFFTSize(size);
    // A hop of 3n/4 plus the n/4 tail fills the n-point buffer. For n = 1024 that is 768 plus 256.
    hop_ = 3 * processing_.FFTSizeInt() / 4;
    overlapLength_ = processing_.FFTSizeInt() / 4;
}

int8_t TDCEqualizer::Band(int channel, int bin) const {
    if (!ValidBand(channel, bin))
        return 0;
    // Inverse of SetBand: a value of 100 stores gain 20, ten times the neutral 2.0. Rounding makes
    // the round trip exact for stored values.
    return int8_t(std::lrint(100 * std::log10(band_[size_t(channel) * kMaxFFTPoints + bin] / 2.0)));
}

void TDCEqualizer::SetBand(int channel, int bin, int8_t value) {
    if (!ValidBand(channel, bin))
        return;
    band_[size_t(channel) * kMaxFFTPoints + bin] = float(2 * std::pow(10.0, value / 100.0));
    redesign_ = true;
}

void TDCEqualizer::SetSeperate(bool value) {
    // Only a real change forces the responses to be rebuilt.
    if (value != Seperate())
        redesign_ = true;
    TDCChannelProcessor::SetSeperate(value);
}

void TDCEqualizer::SetEnabled(bool value) {
    // ClearState is called only on a change from disabled to enabled.
    if (value && !Enabled())
        ClearState();
    TDCChannelProcessor::SetEnabled(value);
}

// The gains fill the positive-frequency bins only; the real part of their inverse is then
// half the symmetric impulse response, which the gain 2.0 for 0 dB makes whole.
void TDCEqualizer::Design(int slot) {
    TDCFFT& fft = responses_[slot];
    const int n = fft.FFTSizeInt();
    float* x = fft.Buffer();
    fft.Clear();
    // Only the real parts of the first n/2 bins are set; the imaginary parts and upper bins stay
    // zero.
    for (int j = 0; j < n / 2; ++j)
        x[2 * j] = band_[size_t(slot) * kMaxFFTPoints + j];
    fft.SetReOrder(true);
    fft.SetScale(true);
    fft.Inverse();
    fft.SetReOrder(false);
    std::vector<float> taps(size_t(n), 0.0f);
    for (int k = 0; k < n; ++k)
        taps[size_t((k + n / 8) % n)] = x[2 * k];
    fft.Clear();
    // A raised-cosine window over n/4 + 1 taps; its weight is 0 at m = 0 and peaks near the n/8
    // centre.
    const int taper = n / 4 + 2;
    for (int m = 0; m <= n / 4; ++m)
        x[2 * m] = float(taps[size_t(m)] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * m / taper)));
    fft.Forward();
}

template <class L>
void TDCEqualizer::ProcessChannel(uint8_t* data, int32_t frames, int channels, int channel) {
    const int n = processing_.FFTSizeInt();
    // Separate mode gives each channel its own response; otherwise all channels use slot 0.
    const float* response = responses_[Seperate() ? channel : 0].Buffer();
    float* overlap = overlap_.data() + size_t(channel) * kOverlapCapacity;
    float* x = processing_.Buffer();
    const int stride = channels * L::kBytes;
    // For n = 1024 and 2000 frames, the hops are 768, 768 and 464 frames.
    for (int32_t remaining = frames; remaining > 0; remaining -= hop_) {
        const int32_t start = frames - remaining;
        const int32_t count = std::min(hop_, remaining);
        uint8_t* first = data + (size_t(start) * channels + channel) * L::kBytes;
        processing_.Clear();
        const uint8_t* p = first;
        for (int32_t k = 0; k < count; ++k, p += stride)
            x[2 * k] = float(L::ReadWork(p));
        processing_.Forward();
        MultiplySpectra(x, response, n);
        processing_.Inverse();
        // The previous tail is added to the first n/4 outputs. The new tail is then taken just
        // past count, so a short final hop still lines up with the next block's start.
        for (int k = 0; k < overlapLength_; ++k)
            x[2 * k] += overlap[k];
        for (int k = 0; k < overlapLength_; ++k)
            overlap[k] = x[2 * (count + k)];
        uint8_t* q = first;
        for (int32_t k = 0; k < count; ++k, q += stride)
            L::WriteWork(q, x[2 * k]);
    }
}

void TDCEqualizer::Process(uint8_t* buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat) {
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        // In separate mode only as many slots as this call's channels are redesigned.
        if (redesign_) {
            for (int slot = 0; slot < (Seperate() ? int(channels) : 1); ++slot)
                Design(slot);
            redesign_ = false;
        }
        for (int c = 0; c < channels; ++c)
            ProcessChannel<L>(data, frames, channels, c);
    });
}

} // namespace tq
