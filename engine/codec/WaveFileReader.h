#pragma once

#include "engine/codec/SourceReader.h"

#include <memory>

namespace tq {

// The generic wave reader (libsndfile): the second attempt at a WAVE file that the RIFF
// reader and the conversion chain could not take.
std::unique_ptr<TSourceReader> MakeWaveFileReader();

} // namespace tq
