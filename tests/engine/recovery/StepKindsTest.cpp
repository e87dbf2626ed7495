/*
 * For every registered step kind, checks that a step's saved record reads back into an equal step
 * that undoes and redoes to the same bytes. Each kind gets a stereo document unless its setup says
 * otherwise. The clipboard holds frames 2000 to 9000, the cursor is at 3000 and the selection
 * covers 4000 to 15000. SpecialSetups builds the kinds that need files or settings; the others
 * come from their own factory, with the effect defaults applied. The step runs, its record is
 * saved, and the history is cleared with its files kept; the read-back step is then added to the
 * history and undone, redone and undone again.
 */
#include "engine/edit/EditFixture.h"
#include "engine/edit/Operations.h"
#include "engine/effects/EffectKinds.h"
#include "engine/recovery/StepKinds.h"
#include "engine/shell/Errors.h"
#include "engine/tools/Generators.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace tq::test {
namespace {

constexpr int64_t kFrames = 20000;

// How each kind is run for the table: the document it needs and the settings that make
// its run change something (and its redo repeatable: a noise gets a fixed seed).
struct TSetup {
    bool Stereo = true;
    // When empty, the kind's own Create builds the step.
    std::function<std::unique_ptr<TStep>(TEditDocument&, const TStepContext&)> Make;
};

std::unique_ptr<TStep> FromKind(const TStepContext& context, const std::string& className) {
    // Linear search by class name; returns nullptr when no kind matches.
    for (const TStepKind& kind : StepKinds())
        if (kind.ClassName == className)
            return kind.Create(context);
    return nullptr;
}

// The effect dialogs' defaults, a new rate for the resampler.
void ApplyEffectDefaults(TStep& step) {
    auto* effect = dynamic_cast<TRangeEffect*>(&step);
    // Only range effects take slider positions; other steps are left as built.
    if (!effect)
        return;
    for (const TEffectKind& kind : EffectKinds())
        if (step.ClassName() == std::string(kind.ClassName)) {
            std::vector<int> positions = DefaultPositions(kind);
            if (step.ClassName() == std::string("TResample"))
                positions = {22050};
            effect->SetPositions(positions);
            return;
        }
}

std::map<std::string, TSetup> SpecialSetups() {
    std::map<std::string, TSetup> setups;
    setups["TConvertStereo"].Stereo = false;
    setups["TInsSilence"].Make = [](TEditDocument& document, const TStepContext&) -> std::unique_ptr<TStep> {
        return std::make_unique<TInsSilence>(document.State(), 0.05f);
    };
    setups["TRecordingInsert"].Make = [](TEditDocument& document, const TStepContext&) -> std::unique_ptr<TStep> {
        const auto take = document.Dir() / "Rec20240101.wfc";
        std::ofstream out(take, std::ios::binary);
        // 4000 bytes of a varying pattern, so the inserted take changes the document's bytes.
        for (int i = 0; i < 4000; ++i)
            out.put(static_cast<char>(i * 13));
        return std::make_unique<TRecordingInsert>(document.State(), take);
    };
    setups["TInsertPCMfile"].Make = [](TEditDocument& document, const TStepContext&) -> std::unique_ptr<TStep> {
        const auto wave = document.Dir() / "speech.wav";
        WriteWave(wave, 3000, 22050, 100);
        return std::make_unique<TInsertPCMfile>(document.State(), wave);
    };
    setups["TDtmfTone"].Make = [](TEditDocument&, const TStepContext& context) -> std::unique_ptr<TStep> {
        auto tone = FromKind(context, "TDtmfTone");
        auto& dtmf = dynamic_cast<TDtmfTone&>(*tone);
        dtmf.Sequence = "12,#";
        dtmf.ToneLength = dtmf.BreakLength = dtmf.PauseLength = 0.02f;
        return tone;
    };
    // The plug-in's own class needs a loaded plug-in to run: a volume change stands in
    // for its run, and its record is read back as a plug-in step's.
    setups["TVSTplugin"].Make = [](TEditDocument&, const TStepContext& context) { return FromKind(context, "TVolume"); };
    return setups;
}

std::string Describe(const testing::TestParamInfo<TStepKind>& info) { return info.param.ClassName; }

class StepKindRecord : public testing::TestWithParam<TStepKind> {};

TEST_P(StepKindRecord, ReadBackObjectUndoesAndRedoesToTheSameBytes) {
    const std::string className = GetParam().ClassName;
    const auto setups = SpecialSetups();
    // Kinds without a special setup get a stereo document and no Make.
    const TSetup setup = setups.count(className) ? setups.at(className) : TSetup{};
    TEditDocument document(kFrames, setup.Stereo);
    Tdsp dsp;
    TStepContext context{document.State(), document.Clipboard(), dsp};
    document.Select(2000, 9000);
    document.State().SetCursor(3000);
    // Fills the clipboard with frames 2000 to 9000, for the kinds that paste, before the selection
    // moves.
    document.Clipboard().Execute(document.State().Selection(), document.State().GetData(), 3000);
    document.Select(4000, 15000);

    std::unique_ptr<TStep> step = setup.Make ? setup.Make(document, context) : GetParam().Create(context);
    ASSERT_NE(step, nullptr);
    ApplyEffectDefaults(*step);
    // A fixed seed makes the redo generate the same noise as the first run.
    if (auto* noise = dynamic_cast<TNoise*>(step.get()))
        noise->Seed = 7;
    const auto before = document.Bytes();
    // On failure, prints the watcher's messages.
    ASSERT_TRUE(document.State().RecordStep(std::move(step))) << testing::PrintToString(document.Watcher().messages);
    const auto after = document.Bytes();

    TStepRecord record;
    // Row 1 holds the step just recorded.
    document.State().History().StepAt(1)->Save(record);
    // Relabelled so that the volume record is read back as a plug-in step.
    if (className == "TVSTplugin")
        record.Set("Class", "TVSTplugin");
    // The editor ends: its steps go, their files stay.
    document.State().History().StepAt(1)->KeepFiles();
    document.State().ClearHistory();

    std::unique_ptr<TStep> readBack = ReadStep(record, context);
    EXPECT_EQ(readBack->ClassName(), className);
    TStepRecord again;
    readBack->Save(again);
    // Saving the read-back step must give the same record, so that no fact is lost in the round
    // trip.
    EXPECT_EQ(again, record);
    document.State().History().AddStep(std::move(readBack));

    // Undo, redo and undo again must return exactly the before and after bytes.
    ASSERT_TRUE(document.State().Undo());
    EXPECT_EQ(document.Bytes(), before);
    ASSERT_TRUE(document.State().Redo());
    EXPECT_EQ(document.Bytes(), after);
    ASSERT_TRUE(document.State().Undo());
    EXPECT_EQ(document.Bytes(), before);
}

// One test per registered kind, named after its class by Describe.
INSTANTIATE_TEST_SUITE_P(EveryKind, StepKindRecord, testing::ValuesIn(StepKinds()), Describe);

TEST(StepKindRecord, UnknownClassAndMissingFactAreRefusedByName) {
    TEditDocument document(100, false);
    Tdsp dsp;
    TStepContext context{document.State(), document.Clipboard(), dsp};
    TStepRecord record;
    record.Set("Class", "TNoSuchStep");
    try {
        ReadStep(record, context);
        FAIL() << "an unknown class was read";
    } catch (const TError& error) {
        // The error message must name the unknown class.
        EXPECT_NE(std::string(error.what()).find("TNoSuchStep"), std::string::npos);
    }
    // A TMute record with only its class must fail as Malformed and name the missing Caption fact.
    record.Set("Class", "TMute");
    try {
        ReadStep(record, context);
        FAIL() << "a record without its facts was read";
    } catch (const TError& error) {
        EXPECT_EQ(error.Kind(), TErrorKind::Malformed);
        EXPECT_NE(std::string(error.what()).find("Caption"), std::string::npos);
    }
}

} // namespace
} // namespace tq::test
