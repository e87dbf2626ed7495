#include "EffectFixture.h"
#include "support/DecimatedCopyCheck.h"
#include "support/FileSizeLimit.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace tq::test {
namespace {

// A disk that fills while an effect saves its copies: the step is dropped, the message
// shown and the store (its decimated copy too) is as before, also for the effects that
// change it in place.
TEST(EffectFailureDeathTest, AFullDiskLeavesTheDocumentAsItWas) {
    const std::pair<const char*, std::vector<int>> cases[] = {
        {"volume", {50}}, {"dcoffset", {0, 0, 1000}}, {"reverse", {}}, {"resample", {96000}}, {"fadein", {}}};
    for (const auto& [effect, positions] : cases) {
        SCOPED_TRACE(effect);
        EXPECT_EXIT(
            {
                TEffectDocument document(300'000, false); // 600 KB
                const auto before = document.Bytes();
                LimitFileSize(400'000);
                const bool ran = document.Run(effect, positions);
                const bool clean = !ran && document.State().History().HistoryCount() == 1 &&
                                   document.Bytes() == before && document.Watcher().messages.size() == 1 &&
                                   DecimatedCopyMatchesFile(document.Store());
                std::exit(clean ? 0 : 2);
            },
            testing::ExitedWithCode(0), "");
    }
}

} // namespace
} // namespace tq::test
