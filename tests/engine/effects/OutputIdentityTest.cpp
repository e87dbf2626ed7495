// The effects whose loops were rewritten for speed still give the bytes of the plain
// loops they replaced: each case holds the hash of the output those loops computed on a
// loud fixture (clipping included), for both channels of a stereo document and for its
// right channel alone.
#include "EffectFixture.h"
#include "engine/effects/EffectPreview.h"
#include "tests/engine/dsp/DspTestSignals.h"

#include <gtest/gtest.h>

namespace tq::test {
namespace {

uint64_t Fnv1a(const std::vector<int16_t>& values) {
    uint64_t hash = 14695981039346656037ull;
    for (const int16_t value : values)
        for (const int shift : {0, 8}) {
            hash ^= static_cast<uint8_t>(static_cast<uint16_t>(value) >> shift);
            hash *= 1099511628211ull;
        }
    return hash;
}

uint64_t OutputHash(const char* cliName, const std::vector<std::pair<size_t, int>>& moved, uint8_t channel) {
    constexpr int kFrames = static_cast<int>(3 * TEffectPreview::kEffectBlockFrames + 1234);
    TEffectDocument document(kFrames, true);
    document.SetValues(MusicLike(kFrames, 2, 30000));
    document.Select(100, kFrames - 50, channel);
    std::vector<int> positions = DefaultPositions(*FindEffectKind(cliName));
    for (const auto& [index, position] : moved)
        positions.at(index) = position;
    EXPECT_TRUE(document.Run(cliName, positions));
    return Fnv1a(document.Values());
}

TEST(EffectOutputs, StayByteForByteWhatThePlainLoopsGave) {
    const struct {
        const char* cliName;
        std::vector<std::pair<size_t, int>> moved;
        uint64_t both;
        uint64_t right;
    } cases[] = {
        {"bandstop", {}, 0x496b9a0579f9029b, 0x109fc33747d82cda},
        {"lowpass", {}, 0x3226bc0014df799e, 0xb88aaead07d5cc38},
        {"highpass", {{0, 1000}}, 0x2e9c2e6ad23f1a09, 0xbd8a64ca0bf17813},
        {"bandpass", {}, 0x6abc745e08c8fe9c, 0x3a0bd4d803f5707b},
        {"phaser", {}, 0x9aa5fe2716636f49, 0x3a6195a7d673ea54},
        {"chorus", {}, 0x1b0b6161b2b05079, 0x0d0aae0df5c82dbd},
        {"pitchscale", {{0, 1200}}, 0x72ed21c63589854c, 0x73f956b3a15d66fb},
        {"fadein", {}, 0xf371fe38af94c0fc, 0x948e0ef9686d3a44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cliName);
        EXPECT_EQ(OutputHash(c.cliName, c.moved, kChannelBoth), c.both);
        EXPECT_EQ(OutputHash(c.cliName, c.moved, kChannelRight), c.right);
    }
}

} // namespace
} // namespace tq::test
