// A whole WAVE file through the RIFF reader and the conversion chain to the document model.
#include "engine/codec/AudioConvertor.h"
#include "engine/codec/BackEnd.h"
#include "engine/codec/DocumentModel.h"
#include "engine/codec/RiffStreams.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tq;
    TMemoryStream stream;
    // The fuzz input is the whole file, held in a memory stream for the reader.
    stream.Write(data, static_cast<int64_t>(size));
    // Exceptions from reading or converting are refusals and are dropped; only crashes and
    // undefined behaviour matter here.
    try {
        TdeRIFFAudioReader reader(stream);
        const TdeWaveFormat& format = reader.Format();
        (void)format.Describe();
        // A format the conversion chain cannot take ends the run before any convertor is set up.
        if (!FormatUsable(format))
            return 0;
        TdeAudioConvertor convertor;
        convertor.FormatIn = format;
        convertor.FormatOut = PcmFormat(DocumentChannels(format.Channels()), format.SamplesPerSec());
        int64_t converted = 0;
        // The converted bytes are discarded; only their count is summed, and the flag argument is
        // left as it is.
        convertor.OnAudioConverted = [&](const uint8_t*, size_t bytes, bool&) { converted += static_cast<int64_t>(bytes); };
        convertor.Activate();
        convertor.Convert(reader.GetDataStream(0));
    } catch (const std::exception&) {
    }
    return 0;
}
