#include "engine/codec/FfmpegEncoder.h"
#include "engine/codec/Writers.h"

namespace tq {

void EncodeTrueAudio(TEncodeJob& job) { EncodeWithFfmpeg(job, "tta", "tta", 0); }

} // namespace tq
