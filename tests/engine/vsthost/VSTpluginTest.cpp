/*
 * Tests TVSTplugin, the effect that runs a hosted plug-in over an audio document. Most tests use
 * small purpose-built plug-ins from FAULTY_FOLDER and one uses a third-party plug-in. Each test
 * opens plug-ins through the fixture's host, wraps an item in the effect over a TEffectDocument,
 * and runs it through RunEffect or the preview. It then compares the document's interleaved 16-bit
 * values with what that plug-in is known to do. RequestsOf reads the requests the host sent to a
 * loaded test plug-in, so the order of the preparation calls can be checked.
 */
#include "FaultyPlugIn.h"
#include "engine/effects/EffectFixture.h"
#include "engine/effects/VSTplugin.h"
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cmath>
#include <functional>

namespace tq::test {
namespace {

namespace fs = std::filesystem;

// Path of the test plug-in of the given kind, e.g. "MonoOut" gives FAULTY_FOLDER/MonoOut.so.
fs::path Faulty(const std::string& kind) { return fs::path(FAULTY_FOLDER) / (kind + ".so"); }

const TRequestLog& RequestsOf(const std::string& kind) {
    // RTLD_NOLOAD returns a handle only if the library is already loaded, so the plug-in must have
    // been opened first. dlclose then drops just this extra reference, and the host's load keeps
    // the library and its log alive.
    void* library = dlopen(Faulty(kind).c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    auto log = reinterpret_cast<const TRequestLog* (*)()>(dlsym(library, "RequestLog"));
    dlclose(library);
    return *log();
}

// lround rounds halves away from zero before Clip16, so 250.5 becomes 251 and -2.5 becomes -3.
int16_t Rounded(double value) { return Clip16(std::lround(value)); }

class VSTpluginTest : public ::testing::Test {
protected:
    // Each call adds a new item to host_; the returned reference stays usable until the host's
    // list is cleared.
    TVstPlugIn& Open(const fs::path& library) {
        TVstPlugIn& item = host_.AddPlugIn();
        item.DLLFileName = library;
        item.Open();
        return item;
    }
    // The effect works on the document's state and DSP and drives the given item.
    std::unique_ptr<TVSTplugin> Effect(TEffectDocument& document, TVstPlugIn& item) {
        return std::make_unique<TVSTplugin>(document.State(), document.Dsp(), item);
    }

    TVstHost host_;
};

// What each output sample must become from its input, for plug-ins that change the
// channels in known ways.
TEST_F(VSTpluginTest, OutputsTheHostHasNotAreKeptAndNonNumbersBecomeZero) {
    struct TCase {
        const char* Kind;
        std::function<int16_t(int16_t value, int channel, int64_t frame)> Expected;
    };
    const TCase cases[] = {
        // One output: the left is processed, the right keeps its input.
        {"MonoOut", [](int16_t v, int c, int64_t) { return c == 0 ? Rounded(v * 0.5) : v; }},
        {"NonFinite", [](int16_t v, int, int64_t n) { return n % 2 == 0 ? Clip16(v) : int16_t{0}; }},
        // 64 inputs and outputs: the first two carry the document's channels.
        {"WideIo", [](int16_t v, int, int64_t) { return Clip16(v); }},
    };
    // A fresh document for each case keeps one plug-in's result from feeding into the next.
    for (const TCase& c : cases) {
        TEffectDocument document(20000, true);
        const std::vector<int16_t> before = document.Values();
        ASSERT_TRUE(RunEffect(document.State(), Effect(document, Open(Faulty(c.Kind)))));
        const std::vector<int16_t> after = document.Values();
        // Values are interleaved: i % 2 is the channel and i / 2 the frame, so value 5 is frame 2
        // on the right.
        for (size_t i = 0; i < before.size(); ++i)
            ASSERT_EQ(after[i], c.Expected(before[i], static_cast<int>(i % 2), static_cast<int64_t>(i / 2)))
                << c.Kind << " value " << i;
    }
}

TEST_F(VSTpluginTest, UndoAndRedoPutEitherVersionBack) {
    TEffectDocument document(10000, false);
    const std::vector<int16_t> before = document.Values();
    ASSERT_TRUE(RunEffect(document.State(), Effect(document, Open(Faulty("MonoOut")))));
    const std::vector<int16_t> after = document.Values();
    ASSERT_NE(after, before);
    // For example, a value of 1001 would become Rounded(500.5) = 501.
    EXPECT_EQ(after[1], Rounded(before[1] * 0.5));
    // Undo brings back the values from before Apply exactly, and Redo brings back the applied
    // ones.
    ASSERT_TRUE(document.State().Undo());
    EXPECT_EQ(document.Values(), before);
    ASSERT_TRUE(document.State().Redo());
    EXPECT_EQ(document.Values(), after);
}

TEST_F(VSTpluginTest, ThePlugInsDelayIsTakenOff) {
    // 3 × 8192 + 1000 frames span four blocks of 8192, so the delay is taken off across block
    // joins and at the tail.
    TEffectDocument document(3 * 8192 + 1000, true);
    const std::vector<int16_t> before = document.Values();
    TVstPlugIn& item = Open(Faulty("Delayed"));
    // The test plug-in reports kFixtureDelay as its delay, and the effect must shift the output
    // back by that much for every value to equal its input.
    ASSERT_EQ(item.InitialDelay, kFixtureDelay);
    ASSERT_TRUE(RunEffect(document.State(), Effect(document, item)));
    const std::vector<int16_t> after = document.Values();
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(after[i], Clip16(before[i])) << "value " << i;
}

// With one channel of a stereo document chosen, the plug-in hears both channels and only
// the chosen one takes its output, in Apply and in the preview alike.
TEST_F(VSTpluginTest, OneChosenChannelIsProcessedFromBothInputs) {
    constexpr int64_t kStart = 100;
    // The selection runs past the first 8192 frames, so the chosen span crosses a block join.
    constexpr int64_t kEnd = 8192 + 3000;
    for (const uint8_t channel : {kChannelLeft, kChannelRight}) {
        for (const bool preview : {false, true}) {
            const std::string name = std::string(channel == kChannelLeft ? "left" : "right") +
                                     (preview ? " preview" : " apply");
            TEffectDocument document(kEnd + 500, true);
            document.Select(kStart, kEnd, channel);
            const std::vector<int16_t> before = document.Values();
            auto effect = Effect(document, Open(Faulty("Mixing")));
            std::vector<int16_t> result;
            // Preview results start at the selection's first frame rather than at frame 0, hence
            // the kStart offset below.
            int64_t offset = 0; // the frame result starts at
            if (preview) {
                effect->BeginPreview();
                ASSERT_TRUE(effect->NextPreviewBlock(result)) << name;
                offset = kStart;
            } else {
                ASSERT_TRUE(RunEffect(document.State(), std::move(effect))) << name;
                result = document.Values();
            }
            const int chosen = channel == kChannelLeft ? 0 : 1;
            for (size_t i = 0; i < result.size(); ++i) {
                const int64_t frame = offset + static_cast<int64_t>(i / 2);
                const int c = static_cast<int>(i % 2);
                const double left = before[frame * 2], right = before[frame * 2 + 1];
                const bool changed = c == chosen && frame >= kStart && frame < kEnd;
                // Outside the selection, and on the other channel, values stay as they were.
                // Inside it, the left gets half the sum and the right half the difference: left
                // 1000 and right 200 give 600 on the left or 400 on the right.
                const int16_t expected = !changed     ? before[frame * 2 + c]
                                         : chosen == 0 ? Rounded((left + right) * 0.5)
                                                       : Rounded((left - right) * 0.5);
                ASSERT_EQ(result[i], expected) << name << " value " << i;
            }
            // Clearing the host's items keeps each of the four runs on a freshly opened plug-in.
            host_.VstPlugIns().clear();
        }
    }
}

// Before every Apply and every preview the plug-in hears, in this order: mains off, the
// document's rate, the block it is fed, mains on; the program the user chose stays.
TEST_F(VSTpluginTest, ApplyAndPreviewTellTheDocumentsRateAndBlockSizeAndKeepTheProgram) {
    const std::vector<std::string> starts = {"apply", "preview"};
    for (const std::string& start : starts) {
        TEffectDocument document(9000, true);
        // The rate is changed on a copy of the data, which is attached back so the effect sees
        // 22050.
        TtqAudiodata data = document.State().GetData();
        data.SampleRate = 22050;
        document.State().AttachData(data);
        const std::vector<int16_t> before = document.Values();
        TVstPlugIn& item = Open(Faulty("Recording"));
        // Program 1 is chosen before the effect exists; the checks below show that preparation
        // does not set the program again.
        item.SetProgramNr(1);
        const TRequestLog& log = RequestsOf("Recording");
        // Requests logged before the mark came from Open and SetProgramNr; only those after it
        // belong to this run.
        const int mark = log.Count;
        auto effect = Effect(document, item);
        std::vector<int16_t> result;
        if (start == "apply") {
            ASSERT_TRUE(RunEffect(document.State(), std::move(effect)));
            result = document.Values();
        } else {
            effect->BeginPreview();
            ASSERT_TRUE(effect->NextPreviewBlock(result));
        }
        ASSERT_GE(log.Count - mark, 4) << start;
        const TRequest* told = log.Requests + mark;
        EXPECT_EQ(told[0].Opcode, vst2::kEffMainsChanged) << start;
        EXPECT_EQ(told[0].Value, 0) << start;
        EXPECT_EQ(told[1].Opcode, vst2::kEffSetSampleRate) << start;
        EXPECT_EQ(told[1].Option, 22050.0f) << start;
        EXPECT_EQ(told[2].Opcode, vst2::kEffSetBlockSize) << start;
        EXPECT_EQ(told[2].Value, 8192) << start;
        EXPECT_EQ(told[3].Opcode, vst2::kEffMainsChanged) << start;
        EXPECT_EQ(told[3].Value, 1) << start;
        for (int i = mark; i < log.Count; ++i)
            EXPECT_NE(log.Requests[i].Opcode, vst2::kEffSetProgram) << start;
        // The host's callback answers with the rate and block size last set, so the plug-in can
        // ask for them while it runs.
        EXPECT_EQ(TVstHost::Callback()(item.Effect(), vst2::kHostGetSampleRate, 0, 0, nullptr, 0), 22050);
        EXPECT_EQ(TVstHost::Callback()(item.Effect(), vst2::kHostGetBlockSize, 0, 0, nullptr, 0), 8192);
        // Program 1 halves: the result is that of the program the user picked.
        EXPECT_EQ(result[5], Rounded(before[5] * 0.5)) << start;
        host_.VstPlugIns().clear();
    }
}

// A third-party plug-in run through the effect gives the bytes it gives when a host feeds
// it the same 8192-frame blocks after the same preparation.
TEST_F(VSTpluginTest, ApplyEqualsThePlugInRunAloneOnTheSameBlocks) {
    const fs::path library = "/usr/lib/vst/MVerb-vst.so";
    ASSERT_TRUE(fs::exists(library)) << library << " missing: run scripts/setup.sh";
    // Two full 8192-frame blocks and a 3000-frame tail, so the last block fed alone is padded with
    // silence.
    constexpr int64_t kFrames = 2 * 8192 + 3000;
    TEffectDocument document(kFrames, true);
    std::vector<int16_t> values(kFrames * 2);
    // The right channel is the same sine seven frames ahead: value 3 is frame 1 on the right,
    // 12000 × sin(0.01 × 8).
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>(12000 * std::sin(0.01 * static_cast<double>(i / 2 + i % 2 * 7)));
    document.SetValues(values);

    TVstPlugIn& applied = Open(library);
    // A second item from the same library runs alone, so its state is untouched by the effect's
    // run.
    TVstPlugIn& alone = Open(library);
    // With a reported delay of 0 nothing is shifted, so outputs line up block for block.
    ASSERT_EQ(applied.InitialDelay, 0);
    ASSERT_TRUE(RunEffect(document.State(), Effect(document, applied)));
    const std::vector<int16_t> result = document.Values();

    // The same preparation the effect is shown to send: mains off, rate, block size, mains on.
    alone.MainsChanged(false);
    alone.SetSampleRate(44100);
    alone.SetBlockSize(8192);
    alone.MainsChanged(true);
    std::vector<float> in[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(8192);
        out[c].resize(8192);
    }
    std::vector<int16_t> expected;
    for (int64_t start = 0; start < kFrames; start += 8192) {
        // Samples are scaled by 1/32768, and frames past the document's end are fed as 0.
        for (int64_t n = 0; n < 8192; ++n)
            for (int c = 0; c < 2; ++c)
                in[c][n] = start + n < kFrames ? values[(start + n) * 2 + c] / 32768.0f : 0.0f;
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        alone.ProcessReplacing(inputs, outputs, 8192);
        // Only frames inside the document are kept; the output is scaled back by 32768 and rounded
        // as the effect's values are expected to be.
        for (int64_t n = 0; n < 8192 && start + n < kFrames; ++n)
            for (int c = 0; c < 2; ++c)
                expected.push_back(Rounded(out[c][n] * 32768.0));
    }
    // The plug-in must change the values, or matching expected would prove nothing.
    EXPECT_NE(result, values);
    EXPECT_EQ(result, expected);
}

} // namespace
} // namespace tq::test
