/*
 * Rewrites each stereo frame as mid + side × (1 + k) / 2 in the layout's raw domain, so integer
 * samples are clipped to their own range when written.
 */
#include "engine/dsp/Sound3D.h"

namespace tq {

void TDCSound3D::Process(uint8_t* buffer, int32_t size, uint8_t bits, uint8_t channels, bool isFloat) {
    if (channels != 2)
        return;
    // Volume 1000 gives k = 0.65536, which narrows the side to about 0.83 of itself; near Volume
    // 1526, k is 1 and the image is unchanged.
    const float k = float(volume_) / 10000 * 6.5536f;
    CutIntoLayoutBlocks(buffer, size, bits, channels, isFloat, [&]<class L>(L, uint8_t* data, int32_t frames) {
        uint8_t* p = data;
        for (int32_t f = 0; f < frames; ++f, p += 2 * L::kBytes) {
            const double left = L::ReadRaw(p);
            const double right = L::ReadRaw(p + L::kBytes);
            const double mid = (left + right) * 0.5;
            const double sideLeft = left - mid;
            const double sideRight = right - mid;
            L::WriteRaw(p, (left + (mid + sideLeft * k)) * 0.5);
            L::WriteRaw(p + L::kBytes, (right + (sideRight * k + mid)) * 0.5);
        }
    });
}

} // namespace tq
