#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {

// The two lines shown when the speech synthesiser cannot start.
inline constexpr const char* kSpeechMissing =
    "The application needs the espeak-ng speech synthesiser\nPlease download and install the required file.";

// The rate of the speech file for a document at documentRate: the document's own rate
// when it is one of the nine rates speech is rendered at, else 16000 (the speech insert
// resamples that to the document's rate).
int32_t SpeechFileRate(int32_t documentRate);

// Writes frames (channels values a frame) as a 16-bit PCM WAVE file; no frames gives the
// file without speech.
void WriteSpeechFile(const std::filesystem::path& file, const std::vector<int16_t>& frames, int32_t rate,
                     int channels);

// The speech synthesiser, espeak-ng, started on first use. The library keeps one state
// for the whole process, so there is one object: Speech().
class TSpeech {
public:
    TSpeech(const TSpeech&) = delete;
    TSpeech& operator=(const TSpeech&) = delete;

    // The voices by name, in the synthesiser's order. Raises TError with kSpeechMissing
    // when the synthesiser or its data cannot be found.
    std::vector<std::string> Voices();
    // By index into Voices().
    void SelectVoice(size_t index);
    // 10 to 100; 100 is the synthesiser's normal volume.
    void SetVolume(int volume);
    // Speaks text into file, rendered at SpeechFileRate(documentRate) with channels
    // channels (both the same); returns when the whole text is in the file.
    void Speak(const std::string& text, const std::filesystem::path& file, int32_t documentRate,
               int channels);

private:
    friend TSpeech& Speech();
    TSpeech() = default;
    void Start();

    int32_t rate_ = 0; // the synthesiser's own rate; 0 until it has started
    std::vector<std::string> voices_;
};

TSpeech& Speech();

} // namespace tq
