#pragma once

#include <string>
#include <vector>

namespace tq {

// The WMA encoders this system has ("codecs") and the bit rates each offers for a VBR
// and lossless choice ("formats"); a file keeps the document's rate and channels.
std::vector<std::string> WmaCodecs();
std::vector<std::string> WmaFormats(int codec, bool vbr, bool lossless);
// The bit rate of a format, in bit/s.
int WmaFormatBitRate(int format);
// FFmpeg's name of a codec of the list.
const char* WmaCodecName(int codec);

} // namespace tq
