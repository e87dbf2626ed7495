#pragma once

#include <cstdint>

namespace tq {

// What a decoded file suggests for its later save: the encoders start from these values
// (the options dialogs show them on first use). Filled by decoding; 0 or false where the
// source does not tell.
struct TSourceDefaults {
    int Channels = 0;     // of the document: 1 or 2
    uint32_t SampleRate = 0;
    // Rate × channels × bits of the decoder's output, in bit/s.
    uint32_t BitRate = 0;
    // The source's own settings, set only when the source is of that kind.
    bool WavPackHybrid = false;
    bool WmaVbr = false;
    int32_t VorbisNominal = 0; // bit/s; 0 = not given, the encoder stays automatic
    int32_t VorbisMinimum = 0;
    int32_t VorbisMaximum = 0;
    int32_t Mp3BitRate = 0; // bit/s of an MP3 source; 0 for any other source
};

} // namespace tq
