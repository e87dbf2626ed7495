#pragma once

#include <string>
#include <vector>

namespace tq {

// One playback or capture device as the Preferences list shows it. Index is the sound
// library's own number for the device.
struct TAudioDevice {
    std::string Name;
    int Index = -1;
};

// Devices in the sound library's enumeration order; the settings store positions in
// these lists ("Player"/"Device", "Recorder"/"Device").
std::vector<TAudioDevice> OutputDevices();
std::vector<TAudioDevice> CaptureDevices();
std::vector<std::string> DeviceNames(const std::vector<TAudioDevice>& devices);

// The library's device for a stored list position; a position that no longer exists
// falls back to the default-device rule of the settings. -1 when there is no device.
int ResolveDevice(const std::vector<TAudioDevice>& devices, int position);

} // namespace tq
