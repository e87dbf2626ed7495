#pragma once

#include "engine/codec/Encoding.h"

#include <memory>

namespace tq {

// One accessor per encoding file; BackEnd.cpp lists them.
const TEncoding& PcmEncoding();
const TEncoding& IeeeFloatEncoding();
const TEncoding& AlawEncoding();
const TEncoding& MulawEncoding();
const TEncoding& ImaAdpcmEncoding();
const TEncoding& MsAdpcmEncoding();
const TEncoding& Gsm610Encoding();
const TEncoding& MpegLayer3Encoding();

// Between linear records (PCM of any width, IEEE float) of one rate.
bool LinearChannelsConvertible(const TdeWaveFormat& from, const TdeWaveFormat& to);
std::unique_ptr<TBlockConverter> OpenLinearConversion(const TdeWaveFormat& from, const TdeWaveFormat& to);

// The usual speaker positions for a channel count (front left, front right, centre,
// LFE, back left, back right, ...).
uint32_t DefaultChannelMask(int channels);

} // namespace tq
