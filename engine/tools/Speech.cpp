/*
 * Renders text as speech into a WAVE file through espeak-ng. TSpeech::Start sets up the
 * synthesiser once, in synchronous mode, registers CollectSamples as its sample callback and reads
 * the voice list; every public method calls Start first. Speak hands its own sample vector to the
 * synthesis call, so the callback fills that vector. It then resamples the samples from the
 * synthesiser's rate to SpeechFileRate, spreads them over the channels with SpreadOverChannels and
 * writes the file. A failure at any step raises TError.
 */
#include "engine/tools/Speech.h"

#include "engine/shell/Errors.h"
#include "engine/tools/Generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <espeak-ng/speak_lib.h>
#include <sndfile.h>
#include <soxr.h>

namespace tq {
namespace {

// The rates a speech file can be written at directly; any other document rate falls back to 16000.
constexpr std::array<int32_t, 9> kSpeechRates = {8000,  11025, 12000, 16000, 22050,
                                                 24000, 32000, 44100, 48000};

// The synthesiser hands its samples here, block by block, while a text is spoken.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    // Speak passes its sample vector as the synthesis call's user data, so each block goes into
    // the vector of the call that produced it.
    auto* into = static_cast<std::vector<int16_t>*>(events->user_data);
    // A call without samples adds nothing; returning 0 lets the synthesis go on.
    if (samples && into)
        into->insert(into->end(), samples, samples + count);
    return 0;
}

std::vector<int16_t> Resample(const std::vector<int16_t>& in, int32_t from, int32_t to) {
    // With the same rate or no samples the input is returned as it is, and soxr is never called.
    if (from == to || in.empty())
        return in;
    // Room for the rate ratio plus 16 spare samples. For example, 1000 samples going from 22050 to
    // 16000 give ceil(725.6) + 16 = 742 slots, which are cut back to the number actually produced.
    std::vector<int16_t> out(static_cast<size_t>(std::ceil(static_cast<double>(in.size()) * to / from)) + 16);
    size_t produced = 0;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_error_t error = soxr_oneshot(from, to, 1, in.data(), in.size(), nullptr, out.data(),
                                            out.size(), &produced, &io, &quality, nullptr);
    // soxr reports a failure as a message text, which goes into the error; null means success.
    if (error)
        throw TError(TErrorKind::Unsupported, std::string("Cannot resample the speech: ") + error);
    out.resize(produced);
    return out;
}

std::vector<int16_t> AsFrames(const std::vector<int16_t>& mono, int channels) {
    // The frames are interleaved, so each mono sample takes channels values.
    std::vector<int16_t> frames(mono.size() * static_cast<size_t>(channels));
    SpreadOverChannels(mono.data(), static_cast<int64_t>(mono.size()), channels, frames.data());
    return frames;
}

} // namespace

int32_t SpeechFileRate(int32_t documentRate) {
    // For example, 44100 is kept and 96000 becomes 16000.
    return std::find(kSpeechRates.begin(), kSpeechRates.end(), documentRate) != kSpeechRates.end()
               ? documentRate
               : 16000;
}

void WriteSpeechFile(const std::filesystem::path& file, const std::vector<int16_t>& frames, int32_t rate,
                     int channels) {
    std::error_code ignored;
    // Any old file is removed first. A failed removal is ignored, because sf_open then reports
    // whether the file can still be created.
    std::filesystem::remove(file, ignored);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out)
        throw TError(TErrorKind::Io,
                     FormatMessage("Cannot create file \"%s\". %s", {file.string(), sf_strerror(nullptr)}));
    // For example, 2000 values in 2 channels make 1000 frames.
    const sf_count_t count = static_cast<sf_count_t>(frames.size()) / channels;
    const bool written = sf_writef_short(out, frames.data(), count) == count;
    // The error text is read while the handle is still open. A short write and a failed close
    // raise the same error.
    const std::string problem = sf_strerror(out);
    if (sf_close(out) != 0 || !written)
        throw TError(TErrorKind::Io, FormatMessage("Cannot write file \"%s\". %s", {file.string(), problem}));
}

void TSpeech::Start() {
    // rate_ is set only after every check has passed, so a start that threw is tried again on the
    // next call.
    if (rate_ > 0)
        return;
    // Without DONT_EXIT the library ends the whole program when its data is missing.
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    // espeak_Initialize answers the synthesiser's sample rate, or a value of 0 or less when it
    // cannot start.
    if (rate <= 0)
        throw TError(TErrorKind::Unsupported, kSpeechMissing);
    espeak_SetSynthCallback(CollectSamples);
    // The voice list ends with a null pointer.
    for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice)
        voices_.emplace_back((*voice)->name);
    if (voices_.empty())
        throw TError(TErrorKind::Unsupported, kSpeechMissing);
    rate_ = rate;
}

std::vector<std::string> TSpeech::Voices() {
    Start();
    return voices_;
}

void TSpeech::SelectVoice(size_t index) {
    Start();
    // The message names the voice, or the bare index when no voice has that index.
    if (index >= voices_.size() || espeak_SetVoiceByName(voices_[index].c_str()) != EE_OK)
        throw TError(TErrorKind::Unsupported,
                     "The voice cannot be used: " +
                         (index < voices_.size() ? voices_[index] : std::to_string(index)));
}

void TSpeech::SetVolume(int volume) {
    Start();
    // The volume is clamped first: 150 is sent as 100, and 0 as 10.
    if (espeak_SetParameter(espeakVOLUME, std::clamp(volume, 10, 100), 0) != EE_OK)
        throw TError(TErrorKind::Unsupported, kSpeechMissing);
}

void TSpeech::Speak(const std::string& text, const std::filesystem::path& file, int32_t documentRate,
                    int channels) {
    Start();
    std::vector<int16_t> samples;
    // An empty text skips synthesis, so the file gets no speech. The size given includes the
    // terminating zero, and in synchronous mode the call returns after every block has reached
    // CollectSamples.
    if (!text.empty() && espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                      nullptr, &samples) != EE_OK)
        throw TError(TErrorKind::Unsupported, "The text could not be spoken.");
    const int32_t fileRate = SpeechFileRate(documentRate);
    WriteSpeechFile(file, AsFrames(Resample(samples, rate_, fileRate), channels), fileRate, channels);
}

TSpeech& Speech() {
    // Built on the first call; every later call returns the same object.
    static TSpeech speech;
    return speech;
}

} // namespace tq
