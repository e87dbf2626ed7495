/*
 * Checks that each listed effect kind is found again from its command caption. The media-object
 * flag is set for every kind but TFreeverb, and unlisted captions give null.
 */
#include "engine/effects/EffectCommands.h"
#include "engine/effects/EffectKinds.h"

#include <gtest/gtest.h>

#include <string>

using namespace tq;

// The two reverbs share "Reverb...": each is reached only with its media-object setting.
TEST(EffectKindForCommand, EveryListedKindIsReachedByItsCommandCaption) {
    for (const TEffectKind& kind : EffectKinds()) {
        const bool dmo = std::string(kind.ClassName) != "TFreeverb";
        const TEffectKind* found = EffectKindForCommand(kind.CommandCaption, dmo);
        ASSERT_NE(found, nullptr) << kind.CommandCaption;
        EXPECT_STREQ(found->ClassName, kind.ClassName);
    }
    EXPECT_EQ(EffectKindForCommand("Noise Reduction...", true), nullptr);
    EXPECT_EQ(EffectKindForCommand("Volume", true), nullptr);
}
