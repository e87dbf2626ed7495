/*
 * Lists the sound library's playback or capture devices and maps a stored list position back to
 * the library's own device number. Each listing holds a TAudioSystem only for the length of the
 * call, so the library stays initialised while it enumerates; when the library cannot start, the
 * list is empty.
 */
#include "engine/audio/AudioDevices.h"

#include "engine/audio/AudioSystem.h"
#include "engine/shell/Settings.h"

#include <portaudio.h>

namespace tq {
namespace {

std::vector<TAudioDevice> Devices(bool capture) {
    TAudioSystem system;
    std::vector<TAudioDevice> devices;
    if (!system.Ready())
        return devices;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        // A device counts for capture when it has any input channel and for playback when it has
        // any output channel, so a duplex device appears in both lists.
        if (info && (capture ? info->maxInputChannels : info->maxOutputChannels) > 0)
            devices.push_back({info->name, i});
    }
    return devices;
}

} // namespace

std::vector<TAudioDevice> OutputDevices() { return Devices(false); }
std::vector<TAudioDevice> CaptureDevices() { return Devices(true); }

std::vector<std::string> DeviceNames(const std::vector<TAudioDevice>& devices) {
    std::vector<std::string> names;
    names.reserve(devices.size());
    for (const auto& device : devices)
        names.push_back(device.Name);
    return names;
}

int ResolveDevice(const std::vector<TAudioDevice>& devices, int position) {
    if (devices.empty())
        return -1;
    if (position < 0 || position >= static_cast<int>(devices.size()))
        position = DefaultDeviceIndex(DeviceNames(devices));
    return devices[static_cast<size_t>(position)].Index;
}

} // namespace tq
