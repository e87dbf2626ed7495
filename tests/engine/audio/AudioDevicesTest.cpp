/*
 * Tests device selection: ResolveDevice maps a stored list position to that device's number and
 * falls back to a rule when the position is gone; the second test needs a running sound server
 * offering playback and capture devices.
 */
#include "engine/audio/AudioDevices.h"

#include <gtest/gtest.h>

namespace tq {
namespace {

TEST(AudioDevices, StoredPositionThatNoLongerExistsFallsBackToTheDefaultRule) {
    const std::vector<TAudioDevice> devices = {
        {"Primary Sound Driver", 7}, {"USB Headset", 9}, {"Modem Line", 11}};
    EXPECT_EQ(ResolveDevice(devices, 0), 7);
    EXPECT_EQ(ResolveDevice(devices, 2), 11);
    EXPECT_EQ(ResolveDevice(devices, 3), 9);  // gone: first without PRIMARY or MODEM
    // A position of -1 falls back the same way, and an empty list gives -1.
    EXPECT_EQ(ResolveDevice(devices, -1), 9);
    EXPECT_EQ(ResolveDevice({}, 0), -1);
}

TEST(AudioDevices, TheSoundServerOffersAnOutputAndACaptureDevice) {
    const auto outputs = OutputDevices();
    const auto captures = CaptureDevices();
    ASSERT_FALSE(outputs.empty()) << "no playback device: is the sound server running?";
    ASSERT_FALSE(captures.empty());
    for (const auto& device : outputs)
        EXPECT_FALSE(device.Name.empty());
}

} // namespace
} // namespace tq
