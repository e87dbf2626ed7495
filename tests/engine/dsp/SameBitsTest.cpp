// The processors' fast paths (channels side by side in vector lanes) against plain scalar
// references of the same arithmetic, channel by channel and frame by frame: equal bits over
// each processor's settings, mono and stereo, 16-bit and float, in odd block lengths.
#include "DspTestSignals.h"

#include "engine/dsp/Bandpass.h"
#include "engine/dsp/Compressor.h"
#include "engine/dsp/DMOChorus.h"
#include "engine/dsp/Highpass.h"
#include "engine/dsp/Lowpass.h"
#include "engine/dsp/Notch.h"
#include "engine/dsp/Phaser.h"
#include "engine/dsp/SampleLayout.h"
#include "engine/dsp/TrueBass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>

namespace tq {
namespace {

constexpr int kRate = 44100;

// Interleaved samples in both layouts the references model.
struct TSignal {
    int channels;
    std::vector<int16_t> values;
};

// Feeds the bytes to process in pieces of odd lengths (whole frames), as an effect would
// hand over a range that is not a multiple of the block size.
void InOddPieces(std::vector<uint8_t>& bytes, int frameBytes, const std::function<void(uint8_t*, int32_t)>& process) {
    const int32_t pieces[] = {1, 777, 4093, 40961};
    size_t offset = 0;
    for (int i = 0; offset < bytes.size(); ++i) {
        const size_t size = std::min(bytes.size() - offset, size_t(pieces[i % 4]) * frameBytes);
        process(bytes.data() + offset, int32_t(size));
        offset += size;
    }
}

// Runs a configured processor over the signal as 16-bit and as float samples, block size
// odd, and compares with the reference's output sample by sample.
template <class P>
void ExpectSameBits(const std::string& name, const TSignal& signal, const std::function<void(P&)>& configure,
                    const std::function<std::vector<double>(const P&, const std::vector<double>&, int, bool)>& reference,
                    const std::function<std::unique_ptr<P>()>& make = [] { return std::make_unique<P>(); }) {
    for (const bool isFloat : {false, true}) {
        // A new processor for each format, so the float pass inherits no state from the 16-bit
        // pass.
        const std::unique_ptr<P> made = make();
        P& processor = *made;
        processor.SetEnabled(true);
        // A block size of 333 divides none of the piece lengths, so blocks straddle the calls.
        processor.SetSampleSize(333);
        configure(processor);
        // The float bytes carry the same integer values unscaled, so one double input serves both
        // formats' references.
        std::vector<double> input(signal.values.begin(), signal.values.end());
        std::vector<uint8_t> bytes;
        if (isFloat) {
            std::vector<float> floats(signal.values.begin(), signal.values.end());
            bytes = test::FloatBytes(floats);
        } else {
            bytes = test::Bytes(signal.values);
        }
        const int frameBytes = (isFloat ? 4 : 2) * signal.channels;
        InOddPieces(bytes, frameBytes, [&](uint8_t* data, int32_t size) {
            processor.Process(data, size, kRate, isFloat ? 32 : 16, uint8_t(signal.channels), isFloat);
        });
        // The reference gets the configured processor and reads its settings through getters once
        // processing is over.
        const std::vector<double> expected = reference(processor, input, signal.channels, isFloat);
        for (size_t i = 0; i < expected.size(); ++i) {
            // Exact equality, so any difference in rounding or in the order of operations fails.
            const double got = isFloat ? double(ReadFloat(bytes.data() + 4 * i)) : double(Read16(bytes.data() + 2 * i));
            ASSERT_EQ(got, expected[i]) << name << (isFloat ? ", float" : ", 16-bit") << ", channels "
                                        << signal.channels << ", sample " << i;
        }
    }
}

// Stored models the write-back: floats are rounded to single precision, and 16-bit values are
// clamped to the int16 range and rounded by lrint in the current rounding mode. For example, 40000
// becomes 32767, and 2.5 becomes 2 under the default round-to-even.
double Stored(double value, bool isFloat) {
    return isFloat ? double(float(value)) : double(std::lrint(std::clamp(value, -32768.0, 32767.0)));
}

// The phaser one channel at a time: memories, coefficient and last output single
// precision, the rest double.
std::vector<double> ReferencePhaser(const TDCPhaser& p, const std::vector<double>& input, int channels, bool isFloat) {
    std::vector<double> out(input.size());
    const double expRange = std::exp(4.0) - 1;
    for (int c = 0; c < channels; ++c) {
        // Without Seperate every channel uses the settings in slot 0.
        const int k = p.Seperate() ? c : 0;
        const double depth = p.Depth(k), feedback = p.Feedback(k), dryWet = p.DryWet(k), phase = p.StartPhase(k);
        const double speed = 2 * std::numbers::pi * p.Frequency(k) / kRate;
        std::array<float, TDCPhaser::kMaxStages> memories{};
        float coefficient = 0, lastOutput = 0;
        for (size_t frame = 0; frame * channels < input.size(); ++frame) {
            const double m = input[frame * channels + c];
            // The coefficient is refreshed every 20 frames from a cosine LFO scaled to v in [0, 1]
            // and mapped exponentially. v = 0 gives 1, while v = 1 gives 1 - depth / 255, so 0 at
            // depth 255.
            if (frame % 20 == 0) {
                const double v = (std::cos(phase + speed * double(frame)) + 1) / 2;
                coefficient = float(1 - (std::exp(4 * v) - 1) / expRange / 255 * depth);
            }
            // Feedback is a percentage of the previous frame's output, which is kept as a float.
            double x = m + feedback * lastOutput / 100;
            // Each stage is an all-pass whose memory is rounded to float after each update, while
            // x itself stays double.
            for (int i = 0; i < p.Stages(k); ++i) {
                const double w = memories[size_t(i)];
                memories[size_t(i)] = float(x + coefficient * w);
                x = w - coefficient * double(memories[size_t(i)]);
            }
            lastOutput = float(x);
            // dryWet runs from 0 to 255: 255 is all wet and 0 all dry.
            out[frame * channels + c] = Stored((dryWet * x + m * (255 - dryWet)) / 255, isFloat);
        }
    }
    return out;
}

// Every processor, the generators and the waveform's walk round with this one conversion.
TEST(SameBits, RoundToIntIsNearbyint) {
    // Halves that round to even, the largest double below 0.5, and values up to and past 2^52
    // (above which every double is an integer) and 2^63. Signed zeros are included, though
    // EXPECT_EQ treats -0.0 and 0.0 as equal.
    std::vector<double> values = {0.5,  1.5,  2.5,        -0.5,        -1.5,        -2.5,       0.49999999999999994,
                                  1e6 + 0.5,  0x1p51 - 0.5, 0x1p51 - 1.5, 0x1p51,     0x1p51 + 1, 0x1p52 + 1,
                                  -0x1p51,    0x1p53 + 2,   0x1p62,       -0x1p63,    0.0,        -0.0};
    for (int k = -20000; k <= 20000; ++k)
        values.push_back(k / 8.0);
    // Sample values times a gain over a power of two or over 8191, the kind of products a
    // processor rounds.
    for (const int height : {1, 90, 151, 2400})
        for (int value = -32768; value < 32768; value += 7)
            for (const int divisor : {65536, 8191})
                values.push_back(static_cast<double>(value) * height / divisor);
    for (const double value : values)
        EXPECT_EQ(static_cast<double>(RoundToInt(value)), std::nearbyint(value)) << value;
}

TEST(SameBits, Phaser) {
    const struct {
        const char* name;
        std::function<void(TDCPhaser&)> configure;
    } cases[] = {
        {"defaults", [](TDCPhaser&) {}},
        {"no stages", [](TDCPhaser& p) { p.SetStages(0, 0); }},
        {"one stage, all wet, strong feedback", [](TDCPhaser& p) {
             p.SetStages(0, 1);
             p.SetDryWet(0, 255);
             p.SetFeedback(0, 99);
         }},
        {"most stages, full depth, fast", [](TDCPhaser& p) {
             p.SetStages(0, 255);
             p.SetDepth(0, 255);
             p.SetFrequency(0, 7.5f);
         }},
        {"separate, same stages, other settings", [](TDCPhaser& p) {
             p.SetSeperate(true);
             p.SetFeedback(1, 0);
             p.SetDepth(1, 20);
             p.SetStartPhase(1, 1.0f);
             p.SetDryWet(2, 0);
         }},
        {"separate, different stages", [](TDCPhaser& p) {
             p.SetSeperate(true);
             p.SetStages(1, 5);
             p.SetStages(2, 5);
         }},
    };
    for (const auto& c : cases)
        for (const int channels : {1, 2, 3})
            ExpectSameBits<TDCPhaser>(c.name, {channels, test::MusicLike(6001, channels, 20000)}, c.configure,
                                      ReferencePhaser);
}

// One step of the state-variable filter as one channel alone runs it, memories stored as
// floats between frames.
struct TReferenceSvf {
    // The memories are floats, so rounding happens between frames exactly where the processors
    // store state.
    float s1 = 0, s2 = 0;
    // Returns low, band and high in that order, and the cutoff test picks its output by index.
    std::array<double, 3> Step(double g, double x) {
        const double hp = (x - (1 + g) * s1 - s2) / (1 + g + g * g);
        const double v1 = g * hp;
        const double bp = v1 + s1;
        s1 = float(bp + v1);
        const double v2 = g * bp;
        const double lp = v2 + s2;
        s2 = float(lp + v2);
        return {lp, bp, hp};
    }
};

// Runs step(channel, x) channel by channel, frame by frame.
std::vector<double> PerChannel(const std::vector<double>& input, int channels, bool isFloat,
                               const std::function<double(int, double)>& step) {
    std::vector<double> out(input.size());
    for (int c = 0; c < channels; ++c)
        for (size_t i = size_t(c); i < input.size(); i += size_t(channels))
            out[i] = Stored(step(c, input[i]), isFloat);
    return out;
}

TEST(SameBits, CutoffFilters) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TDCCutoffFilter>()> make;
        // Index into the {low, band, high} that Step returns.
        int output; // 0 low, 1 band, 2 high
    } kinds[] = {
        {"lowpass", [] { return std::make_unique<TDCLowpass>(); }, 0},
        {"notch", [] { return std::make_unique<TDCNotch>(); }, 1},
        {"highpass", [] { return std::make_unique<TDCHighpass>(); }, 2},
    };
    // Cut-offs per channel slot, the last one at Nyquist (a huge coefficient).
    const std::array<int32_t, 3> cutoffs[] = {{453, 453, 453}, {1, 9000, 0}, {10000, 200, 4000}};
    for (const auto& kind : kinds)
        for (const auto& cutoff : cutoffs)
            for (const int channels : {1, 2, 3}) {
                const auto configure = [&](TDCCutoffFilter& f) {
                    f.SetSeperate(true);
                    for (int c = 0; c < 3; ++c)
                        f.SetCutoff(c, cutoff[size_t(c)]);
                };
                const auto reference = [&](const TDCCutoffFilter& f, const std::vector<double>& input, int n,
                                           bool isFloat) {
                    std::array<TReferenceSvf, 3> svf{};
                    return PerChannel(input, n, isFloat, [&](int c, double x) {
                        // A cut-off setting of 0..10000 scales to hertz up to the Nyquist 22050
                        // with integer division. For example, 453 → 453 × 22050 / 10000 = 998 Hz,
                        // 1 → 2 Hz and 10000 → 22050 Hz. The floor is 1 Hz for 16-bit and 0 for
                        // float.
                        const int64_t nyquist = kRate / 2;
                        const int64_t hertz =
                            std::clamp<int64_t>(f.Cutoff(c) * nyquist / 10000, isFloat ? 0 : 1, nyquist);
                        return svf[size_t(c)].Step(double(SvfCoefficient(hertz, kRate)), x)[size_t(kind.output)];
                    });
                };
                ExpectSameBits<TDCCutoffFilter>(kind.name, {channels, test::MusicLike(6001, channels, 20000)},
                                                configure, reference, kind.make);
            }
}

TEST(SameBits, Bandpass) {
    // A cut-off of 0 on 16-bit is raised to 1 Hz, and 30000 is held at 22050.
    const std::array<float, 3> lows[] = {{300, 300, 300}, {0, 20, 5000}};
    const std::array<float, 3> highs[] = {{3000, 3000, 3000}, {22050, 400, 30000}};
    for (size_t k = 0; k < 2; ++k)
        for (const int channels : {1, 2, 3}) {
            const auto configure = [&](TDCBandpass& p) {
                p.SetSeperate(true);
                for (int c = 0; c < 3; ++c) {
                    p.SetCutoffLow(c, lows[k][size_t(c)]);
                    p.SetCutoffHigh(c, highs[k][size_t(c)]);
                }
            };
            const auto reference = [&](const TDCBandpass& p, const std::vector<double>& input, int n, bool isFloat) {
                std::array<TReferenceSvf, 3> high{}, low{};
                // The coefficient goes through float before use, with hertz clamped to [lowest,
                // 22050].
                const auto g = [](float hertz, float lowest) {
                    return double(float(SvfCoefficient(std::clamp(hertz, lowest, float(kRate / 2)), kRate)));
                };
                return PerChannel(input, n, isFloat, [&](int c, double x) {
                    // The high cut-off runs a lowpass and its output feeds a highpass at the low
                    // cut-off, each channel with its own pair of memories.
                    const double lp = high[size_t(c)].Step(g(p.CutoffHigh(c), 1), x)[0];
                    return low[size_t(c)].Step(g(p.CutoffLow(c), isFloat ? 0.0f : 1.0f), lp)[2];
                });
            };
            ExpectSameBits<TDCBandpass>("bandpass", {channels, test::MusicLike(6001, channels, 20000)}, configure,
                                        reference);
        }
}

TEST(SameBits, TrueBass) {
    const struct {
        int32_t frequency;
        std::array<uint16_t, 3> volumes;
    } cases[] = {{200, {200, 200, 200}}, {60, {400, 0, 65535}}, {22050, {1000, 50, 400}}};
    for (const auto& k : cases)
        for (const int channels : {1, 2, 3}) {
            const auto configure = [&](TDCTrueBass& p) {
                p.SetSeperate(true);
                p.SetFrequency(k.frequency);
                for (int c = 0; c < 3; ++c)
                    p.SetVolume(c, k.volumes[size_t(c)]);
            };
            const auto reference = [&](const TDCTrueBass& p, const std::vector<double>& input, int n, bool isFloat) {
                std::array<TReferenceSvf, 3> svf{};
                const double g = double(SvfCoefficient(p.Frequency(), kRate));
                return PerChannel(input, n, isFloat, [&](int c, double x) {
                    // Volume 400 adds the lowpass at unit gain, 0 adds nothing, and 65535 adds
                    // about 164 times it. On 16-bit the bass is rounded to an integer before it is
                    // added to x.
                    const double bass = svf[size_t(c)].Step(g, x)[0] * p.Volume(c) / 400;
                    return isFloat ? x + bass : x + double(std::lrint(bass));
                });
            };
            ExpectSameBits<TDCTrueBass>("true bass", {channels, test::MusicLike(6001, channels, 20000)}, configure,
                                        reference);
        }
}

// The compressor sample by sample in buffer order, its detector shared by the channels.
std::vector<double> ReferenceCompressor(const TDCCompressor& p, const std::vector<double>& input, int, bool isFloat) {
    const auto smoothing = [](float seconds) {
        // Per-sample smoothing 1 - exp(-ln 10 / (rate × seconds)), so after the given time the
        // gain has covered 90% of a step, since the remainder shrinks to 0.1.
        return 1 - 1 / std::exp((1.0 / kRate) / (-double(seconds) / std::log(1 - 0.9)));
    };
    const double threshold = std::pow(10.0, p.ThresholdDB() / 20.0), makeUp = std::pow(10.0, p.GainDB() / 20.0);
    const double attack = smoothing(p.AttackTime()), decay = smoothing(p.DecayTime());
    const double scale = isFloat ? 1 : 32768;
    // int(44100 × 2 / 1000 + 0.5) = 88 squares, a sliding window of about 2 ms.
    std::vector<double> squares(size_t(int32_t(double(kRate) * 2 / 1000 + 0.5)), 0.0);
    size_t position = 0;
    double sum = 0, gain = 1;
    std::vector<double> out;
    for (const double value : input) {
        const double x = value / scale;
        sum -= squares[position];
        squares[position] = x * x;
        sum += squares[position];
        // Level is √2 times the window's RMS, rounded to float before the threshold test.
        const auto level = float(std::sqrt(sum / int32_t(squares.size()) * 2));
        position = (position + 1) % squares.size();
        const bool above = level > threshold;
        // The gain target is (threshold / level)^(1 - 1/ratio), so ratio 1 gives 1 and leaves only
        // the make-up gain, as in the third case.
        const double target = above ? std::pow(threshold / level, 1 - 1 / double(p.Ratio())) : 1;
        gain += (target - gain) * (above ? attack : decay);
        // 16-bit samples are divided by 32768 into ±1, clamped there after gain, and scaled back
        // before Stored.
        out.push_back(Stored(std::clamp(x * (makeUp * gain), -1.0, 1.0) * scale, isFloat));
    }
    return out;
}

TEST(SameBits, Compressor) {
    const struct {
        float threshold, ratio, attack, decay, gain;
    } cases[] = {{-12, 2, 0.05f, 0.5f, 0}, {-30, 10, 0.001f, 0.01f, 6}, {0, 1, 1, 2, -3}};
    for (const auto& k : cases)
        for (const int channels : {1, 2}) {
            const auto configure = [&](TDCCompressor& p) {
                p.SetThresholdDB(k.threshold);
                p.SetRatio(k.ratio);
                p.SetAttackTime(k.attack);
                p.SetDecayTime(k.decay);
                p.SetGainDB(k.gain);
            };
            ExpectSameBits<TDCCompressor>("compressor", {channels, test::MusicLike(6001, channels, 20000)},
                                          configure, ReferenceCompressor);
        }
}

// The chorus channel by channel inside each frame, on the effect's ±1 floats.
std::vector<float> ReferenceChorus(const TChorusParameters& p, std::vector<float> samples, int channels) {
    // Frames per millisecond is 44.1, so a Delay of 10 is 441 frames before the depth swing is
    // added.
    const double wet = p.WetDryMix / 100.0, feedback = p.Feedback / 100.0, framesPerMs = kRate / 1000.0;
    const double swing = p.Depth / 100.0 * TDCDMOChorus::kSwingMs * framesPerMs, base = p.Delay * framesPerMs;
    // Each line is long enough for the largest delay, 20 ms plus the full swing, plus two frames
    // for the interpolation's second read. Only two lines exist, so the reference covers up to two
    // channels.
    const auto length = int32_t(std::ceil((20 + TDCDMOChorus::kSwingMs) * kRate / 1000.0)) + 2;
    std::vector<std::vector<float>> lines(2, std::vector<float>(size_t(length), 0.0f));
    double phase = 0;
    int32_t write = 0;
    for (size_t f = 0; f * channels < samples.size(); ++f) {
        for (int c = 0; c < channels; ++c) {
            float& sample = samples[f * channels + c];
            // Channel 1's LFO is offset by (Phase - 2) quarter cycles, so Phase 2 gives no offset,
            // 0 gives -0.5 and 4 gives +0.5.
            const double lfo = ChorusOscillator(phase + (c == 1 ? (p.Phase - 2) * 0.25 : 0), p.Waveform);
            // The delay never drops below one frame, and the swing adds between 0 and the full
            // swing as the LFO goes from -1 to 1.
            const double delay = std::max(1.0, base + swing * (lfo + 1) / 2);
            double read = write - delay;
            if (read < 0)
                read += length;
            const auto whole = int32_t(read);
            const double fraction = read - whole;
            const std::vector<float>& line = lines[size_t(c)];
            // Linear interpolation between frames whole and whole + 1, where the second index
            // wraps to 0 at the end of the line.
            const double delayed =
                line[size_t(whole)] * (1 - fraction) + line[size_t(whole + 1 >= length ? 0 : whole + 1)] * fraction;
            // The line stores the input plus feedback times the delayed sample, rounded to float;
            // the output mixes dry and delayed by the wet share.
            lines[size_t(c)][size_t(write)] = float(sample + delayed * feedback);
            sample = float(sample * (1 - wet) + delayed * wet);
        }
        // The write index and phase advance once per frame after all channels, so the channels of
        // one frame share them.
        write = write + 1 >= length ? 0 : write + 1;
        phase += p.Frequency / kRate;
        if (phase >= 1)
            phase -= 1;
    }
    return samples;
}

TEST(SameBits, DMOChorus) {
    const TChorusParameters cases[] = {
        {},
        {100, 100, 99, 10, 0, 20, 0},
        {30, 0, -99, 0, 1, 0, 4},
        {70, 55, 40, 0.25f, 1, 2, 1},
    };
    for (const TChorusParameters& k : cases)
        for (const int channels : {1, 2})
            for (const bool isFloat : {false, true}) {
                TDCDMOChorus chorus;
                chorus.SetEnabled(true);
                chorus.SetSampleSize(333);
                // Parameters are set before Init, so they must survive the format setup.
                chorus.SetAllParameters(k);
                chorus.Init(kRate, isFloat ? 32 : 16, isFloat, uint8_t(channels));
                const auto values = test::MusicLike(50001, channels, 20000);
                std::vector<float> work;
                for (const int16_t v : values)
                    work.push_back(isFloat ? float(v) / 32768 : float(v / 32768.0));
                auto bytes = isFloat ? test::FloatBytes(work) : test::Bytes(values);
                InOddPieces(bytes, (isFloat ? 4 : 2) * channels,
                            [&](uint8_t* data, int32_t size) { chorus.Process(data, size); });
                const auto expected = ReferenceChorus(k, work, channels);
                for (size_t i = 0; i < expected.size(); ++i) {
                    const double got =
                        isFloat ? double(ReadFloat(bytes.data() + 4 * i)) : double(Read16(bytes.data() + 2 * i));
                    // The reference works in ±1, so for 16-bit its result is scaled by 32768, then
                    // clamped and rounded by Stored.
                    ASSERT_EQ(got, Stored(double(expected[i]) * (isFloat ? 1 : 32768), isFloat))
                        << "case " << (&k - cases) << ", channels " << channels << ", float " << isFloat << ", sample " << i;
                }
            }
}

} // namespace
} // namespace tq
