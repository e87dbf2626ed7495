/*
 * Opens each listed third-party plug-in through TVstHost and takes it from loading to unloading.
 * Each run checks the record Open reads, asks every parameter for its texts and value, feeds four
 * blocks of a sine to both inputs and checks the left output. It then closes and unloads the item.
 * Each path becomes one case of the parameterized suite, named after its file.
 */
#include "engine/vsthost/VstHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace tq {
namespace {

// Plug-ins from Debian's lsp-plugins-vst (entry "VSTPluginMain") and dpf-plugins-vst
// (entry "main"), chosen for their channel counts: 2 in and 2 out, 4 inputs with a side
// chain, 6 outputs, and one that must not get a bypass request it did not ask for.
const char* const kThirdParty[] = {
    "/usr/lib/vst/lsp-plugins/compressor-stereo.so",
    "/usr/lib/vst/lsp-plugins/sc-compressor-stereo.so",
    "/usr/lib/vst/lsp-plugins/oscilloscope-x1.so",
    "/usr/lib/vst/3BandEQ-vst.so",
    "/usr/lib/vst/3BandSplitter-vst.so",
    "/usr/lib/vst/MVerb-vst.so",
    "/usr/lib/vst/PingPongPan-vst.so",
};

class ThirdPartyPlugInTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ThirdPartyPlugInTest, OpenReadProcessCloseUnload) {
    const std::filesystem::path path = GetParam();
    // The libraries come from outside the build, so a missing file fails here with a hint rather
    // than somewhere inside Open.
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " missing: run scripts/setup.sh";
    TVstHost host;
    TVstPlugIn& item = host.AddPlugIn();
    item.DLLFileName = path;
    ASSERT_NO_THROW(item.Open()) << item.LastError();
    EXPECT_TRUE(item.Active);
    EXPECT_EQ(item.uID.size(), 4u);
    EXPECT_NE(item.UniqueId, 0);
    ASSERT_GT(item.numParams, 0);
    EXPECT_GT(item.numOutputs, 0);

    int named = 0;
    for (int32_t index = 0; index < item.numParams; ++index) {
        named += item.GetParamName(index).empty() ? 0 : 1;
        // Display and label results go unchecked; the calls only show that asking for them
        // completes.
        item.GetParamDisplay(index);
        item.GetParamLabel(index);
        const float value = item.GetParameter(index);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << index << " = " << value;
    }
    EXPECT_GT(named, 0);

    constexpr int32_t kFrames = 512;
    // Outputs start as NaN, so any left-channel sample the plug-in does not write fails the
    // isfinite check.
    std::vector<float> in0(kFrames), in1(kFrames), out0(kFrames, NAN), out1(kFrames, NAN);
    for (int32_t n = 0; n < kFrames; ++n)
        in0[n] = in1[n] = 0.5f * std::sin(0.05f * n);
    float* inputs[2] = {in0.data(), in1.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    // Four blocks in a row run the plug-in on state carried over from earlier calls, not only from
    // a fresh start.
    for (int block = 0; block < 4; ++block)
        item.ProcessReplacing(inputs, outputs, kFrames);
    for (int32_t n = 0; n < kFrames; ++n)
        ASSERT_TRUE(std::isfinite(out0[n])) << n;

    item.Close();
    EXPECT_FALSE(item.Active);
    item.Unload();
    EXPECT_EQ(item.Effect(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Debian, ThirdPartyPlugInTest, ::testing::ValuesIn(kThirdParty),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "compressor-stereo.so" becomes "compressor_stereo".
                             std::string name = std::filesystem::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace tq
