#include "EditFixture.h"

#include "engine/edit/EditCommands.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

// A sparse store of 2.5 GiB: offsets past 2 GiB need 64-bit frame indices everywhere.
TEST(LargeStore, EditsPastTwoGibibytesHitTheirFrames) {
    TTempDir dir;
    auto store = CreateEmptyStore(dir / "File9.wfc");
    constexpr int64_t kFrames = (int64_t{5} << 30) / 4; // stereo, 2.5 GiB
    store->SetSize(kFrames * 4);
    constexpr int64_t kStart = kFrames - 3000;
    std::vector<int16_t> tail(3000 * 2);
    for (size_t i = 0; i < tail.size(); ++i)
        tail[i] = static_cast<int16_t>(i + 1);
    store->Seek(kStart * 4, TSeekOrigin::Begin);
    store->Write(tail.data(), static_cast<int64_t>(tail.size() * 2));

    TDocumentState state;
    TtqAudiodata data;
    data.Store = store.get();
    data.ChannelMode = 1;
    state.AttachData(data);
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = kStart + 1000;
    selection.End = kStart + 2000;
    state.SetSelection(selection);
    ASSERT_TRUE(DeleteCommand(state));
    EXPECT_EQ(store->Size(), (kFrames - 1000) * 4);
    EXPECT_EQ(LeftOf(store->ReadSample32(kStart + 999)), tail[2 * 999]);
    EXPECT_EQ(LeftOf(store->ReadSample32(kStart + 1000)), tail[2 * 2000]);
    ASSERT_TRUE(state.Undo());
    EXPECT_EQ(store->Size(), kFrames * 4);
    EXPECT_EQ(RightOf(store->ReadSample32(kStart + 1500)), tail[2 * 1500 + 1]);
    EXPECT_EQ(state.Selection().Start, kStart + 1000);
}

} // namespace
} // namespace tq::test
