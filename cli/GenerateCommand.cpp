/*
 * Implements the generate command: OUT, a kind, NAME=VALUE settings and options are parsed into a
 * TRequest, an empty document of the requested rate and channels is made through a TCodecJob's
 * codec, the kind's generator command runs into it, and the result is saved as OUT. Settings are
 * matched case-insensitively against a per-kind list of TKey, whose setters check the text and
 * write straight into that kind's settings struct. Values are checked against the dialogs' range
 * objects, and values out of range are refused rather than clamped.
 */
#include "cli/GenerateCommand.h"

#include "cli/CodecJob.h"
#include "cli/Commands.h"
#include "engine/edit/EditCommands.h"
#include "engine/shell/Errors.h"
#include "engine/tools/GeneratorCommands.h"
#include "engine/tools/GeneratorRanges.h"
#include "engine/tools/Speech.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

namespace tq::cli {
namespace {

constexpr const char* kUsage =
    "usage: tonequill-cli generate OUT tone|noise|dtmf|speech [NAME=VALUE ...] [--rate HZ] [--channels 1|2] "
    "[--duration SECONDS] [--format NAME]\n"
    "  tone:   cbTone=0..4 (Sine, Absolute Sine, Square, Saw, Triangle) Frequency=HZ Duration=SECONDS "
    "Amplitute=1..100\n"
    "  noise:  cbNoise=0..2 (White, Pink, Brownian) Duration=SECONDS Amplitute=1..100 Seed=N\n"
    "  dtmf:   Sequence=KEYS Tone=SECONDS Break=SECONDS Pause=SECONDS Amplitute=1..100\n"
    "  speech: Text=WORDS TTSvoice=INDEX TTSvolume=10..100";

class TPrintingListener final : public TDocumentListener {
public:
    // Document messages go to stderr, one line each.
    void ShowMessage(const std::string& text) override { PrintError(text); }
};

std::string Lower(std::string text) {
    // Going through unsigned char keeps tolower's argument non-negative for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A value checked as the dialog's field checks it: out of range is refused here (the
// command line has no field to put the bound into).
std::optional<double> Checked(const std::string& key, const std::string& text, const TFieldRange& range) {
    // Check reports both the parsed value and the message to print when the text is out of range
    // or not a number.
    const TRangeResult result = range.Check(text);
    if (result.InRange())
        return result.Value;
    PrintError(key + "=" + text + ": " + result.Message);
    return std::nullopt;
}

std::optional<int> CheckedWhole(const std::string& key, const std::string& text, int low, int high) {
    const std::string bounds = std::to_string(low) + "-" + std::to_string(high);
    // With 1 and 100, "50" gives 50, "0" is refused by the range with "Allowable values 1-100",
    // and "2.5" passes the range but is refused as not whole.
    const auto value = Checked(key, text, {double(low), double(high), "Allowable values " + bounds});
    if (value && *value != std::floor(*value)) {
        PrintError(key + "=" + text + ": a whole number " + bounds);
        return std::nullopt;
    }
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
}

struct TRequest {
    std::string Out;
    std::string Kind;
    int32_t Rate = 44100;
    int Channels = 1;
    // Keyed in lower case, so "frequency=" and "Frequency=" are one entry and the later one wins;
    // the original key is kept for messages.
    std::map<std::string, std::pair<std::string, std::string>> Values; // lower-case key -> (key, text)
    const TWritableFormat* Format = nullptr;
};

// One NAME=VALUE a kind accepts: set takes the text and says whether it was good.
struct TKey {
    const char* Name;
    std::function<bool(const std::string& key, const std::string& text)> Set;
};

// Sets a float from a ranged value.
TKey RangedKey(const char* name, float& into, const TFieldRange& range) {
    // The setter captures its target by reference, so a TKey must not outlive the settings it
    // writes; in Generate both live in the same branch.
    return {name, [&into, range](const std::string& key, const std::string& text) {
                const auto value = Checked(key, text, range);
                if (value)
                    into = static_cast<float>(*value);
                return value.has_value();
            }};
}

TKey WholeKey(const char* name, int& into, int low, int high) {
    return {name, [&into, low, high](const std::string& key, const std::string& text) {
                const auto value = CheckedWhole(key, text, low, high);
                if (value)
                    into = *value;
                return value.has_value();
            }};
}

// The track bar position of the dialogs, as the amplitude they hand on.
TKey AmplitudeKey(float& into) {
    return {"Amplitute", [&into](const std::string& key, const std::string& text) {
                const auto value = CheckedWhole(key, text, 1, 100);
                if (value)
                    into = static_cast<float>(*value) / 100;
                return value.has_value();
            }};
}

TKey TextKey(const char* name, std::string& into) {
    return {name, [&into](const std::string&, const std::string& text) {
                into = text;
                return true;
            }};
}

bool ApplyKeys(const TRequest& request, const std::vector<TKey>& keys) {
    // Settings are applied in the map's key order; the first unknown key or refused value stops
    // all of them.
    for (const auto& [lower, given] : request.Values) {
        const auto key =
            std::find_if(keys.begin(), keys.end(), [&](const TKey& k) { return Lower(k.Name) == lower; });
        if (key == keys.end()) {
            PrintError("\"" + given.first + "\" is no setting of " + request.Kind);
            return false;
        }
        if (!key->Set(given.first, given.second))
            return false;
    }
    return true;
}

// Runs the kind's command on the new document; an exit code.
int Generate(TDocumentState& document, const TRequest& request, const std::filesystem::path& folder) {
    bool done = false;
    if (request.Kind == "tone") {
        TToneSettings tone;
        if (!ApplyKeys(request,
                       {WholeKey("cbTone", tone.Kind, 0, kToneKinds - 1),
                        RangedKey("Frequency", tone.Frequency, ToneFrequencyRange(request.Rate)),
                        RangedKey("Duration", tone.Duration, DurationRange()), AmplitudeKey(tone.Amplitude)}))
            return kExitFailed;
        done = ToneCommand(document, tone);
    } else if (request.Kind == "noise") {
        TNoiseSettings noise;
        // -1 stands for no Seed given; only a value of 0 or more replaces noise.Seed.
        int seed = -1;
        if (!ApplyKeys(request, {WholeKey("cbNoise", noise.Kind, 0, kNoiseKinds - 1),
                                 RangedKey("Duration", noise.Duration, DurationRange()),
                                 AmplitudeKey(noise.Amplitude), WholeKey("Seed", seed, 0, 2147483647)}))
            return kExitFailed;
        if (seed >= 0)
            noise.Seed = static_cast<uint64_t>(seed);
        done = NoiseCommand(document, noise);
    } else if (request.Kind == "dtmf") {
        TDtmfSettings dtmf;
        if (!ApplyKeys(request, {TextKey("Sequence", dtmf.Sequence),
                                 RangedKey("Tone", dtmf.ToneLength, DtmfLengthRange()),
                                 RangedKey("Break", dtmf.BreakLength, DtmfLengthRange()),
                                 RangedKey("Pause", dtmf.PauseLength, DtmfLengthRange()),
                                 AmplitudeKey(dtmf.Amplitude)}))
            return kExitFailed;
        done = DtmfCommand(document, dtmf);
    } else {
        std::string text;
        int voice = 0;
        int volume = 90;
        const auto voices = Speech().Voices();
        if (!ApplyKeys(request,
                       {TextKey("Text", text), WholeKey("TTSvoice", voice, 0, int(voices.size()) - 1),
                        WholeKey("TTSvolume", volume, 10, 100)}))
            return kExitFailed;
        // Speech is rendered to a WAVE file in the job's folder and then inserted as a PCM file.
        const auto wave = folder / "TTS.wav";
        Speech().SelectVoice(static_cast<size_t>(voice));
        Speech().SetVolume(volume);
        Speech().Speak(text, wave, request.Rate, request.Channels);
        done = InsertPCMfileCommand(document, wave);
    }
    return done ? kExitOk : kExitFailed;
}

// An option with its value at args[i], moving i onto the value.
bool TakeOption(TRequest& request, const std::vector<std::string>& args, size_t& i) {
    const std::string option = args[i];
    if (option == "--format")
        return TakeFormatOption(args, i, request.Format);
    // A missing value becomes empty text, which the rate and channel checks refuse; --duration
    // stores it and leaves refusal to the Duration range.
    const std::string value = i + 1 < args.size() ? args[++i] : "";
    if (option == "--rate") {
        const auto rate = CheckedWhole(option, value, 1000, 768000);
        // The 0 is stored only on failure, and the caller stops parsing on false.
        request.Rate = rate.value_or(0);
        return rate.has_value();
    }
    if (option == "--channels") {
        const auto channels = CheckedWhole(option, value, 1, 2);
        request.Channels = channels.value_or(0);
        return channels.has_value();
    }
    if (option == "--duration") {
        // The same entry as Duration=..., so whichever comes later in args wins.
        request.Values["duration"] = {"Duration", value};
        return true;
    }
    PrintError("Unknown option \"" + option + "\"");
    return false;
}

std::optional<TRequest> ParseRequest(const std::vector<std::string>& args) {
    TRequest request;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const size_t equals = args[i].find('=');
        // A starts-with test: every word beginning with "--" is an option.
        if (args[i].rfind("--", 0) == 0) {
            if (!TakeOption(request, args, i))
                return std::nullopt;
        } else if (words.size() == 2 && equals != std::string::npos) {
            const std::string key = args[i].substr(0, equals);
            request.Values[Lower(key)] = {key, args[i].substr(equals + 1)};
        } else {
            words.push_back(args[i]);
        }
    }
    const std::vector<std::string> kinds = {"tone", "noise", "dtmf", "speech"};
    // Exactly two plain words with a known kind; anything else prints the usage.
    if (words.size() != 2 || std::find(kinds.begin(), kinds.end(), words[1]) == kinds.end()) {
        PrintError(kUsage);
        return std::nullopt;
    }
    request.Out = words[0];
    request.Kind = words[1];
    return request;
}

} // namespace

// tonequill-cli generate OUT KIND [NAME=VALUE ...]: a new document of the rate and
// channels asked for, the generator of the editor's Tools menu run into it with the
// dialog's settings, saved as OUT through the editor's save path.
int RunGenerate(const std::vector<std::string>& args) {
    const auto request = ParseRequest(args);
    // The output is checked for an encoder before the job folder is made.
    if (!request || !CanEncode(request->Out))
        return kExitFailed;
    try {
        TCodecJob job;
        auto codec = job.MakeCodec();
        TtqAudiodata data = codec->NewDocument(request->Channels, static_cast<uint32_t>(request->Rate));
        // The store taken here lives until the end of the try block, past the save.
        const auto store = codec->TakeStore();
        TPrintingListener listener;
        TDocumentState document;
        document.SetListener(&listener);
        document.SetProgress(&job.Progress());
        // Listener and progress are set before the data is attached.
        document.AttachData(data);
        if (const int code = Generate(document, *request, job.Folder()); code != kExitOk)
            return code;
        // A copy of the generated document's data is what gets saved.
        TtqAudiodata result = document.GetData();
        return job.Save(*codec, result, request->Format, request->Out);
    } catch (const std::exception& error) {
        PrintError(error.what());
        return kExitFailed;
    }
}

} // namespace tq::cli
