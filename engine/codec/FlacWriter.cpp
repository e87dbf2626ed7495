/*
 * Encodes a PCM source to FLAC through libFLAC's stream encoder, writing to the job's TStream.
 * EncodeFlac creates the encoder, which a unique_ptr deleter frees on every path. Configure sets
 * every parameter before init, and init_stream then binds the write, seek and tell callbacks with
 * a TFlacOutput as client data. Source blocks are copied to 32-bit samples and fed interleaved,
 * and finish flushes the rest. Exceptions must not unwind through the C library, so the callbacks
 * store them and RaiseEncoderError rethrows once the failing call has returned.
 */
#include "engine/codec/Writers.h"

#include "engine/codec/FlacSubset.h"
#include "engine/shell/Errors.h"

#include <FLAC/stream_encoder.h>

#include <exception>
#include <memory>

namespace tq {
namespace {

// The output as libFLAC's callbacks see it; an error of the stream is kept and raised
// once the library has returned.
struct TFlacOutput {
    TStream& Stream;
    // Set only by WriteBytes or SeekTo; when empty, the failure came from the library itself.
    std::exception_ptr Error;
};

FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                          uint32_t, uint32_t, void* client) {
    auto* output = static_cast<TFlacOutput*>(client);
    try {
        // Everything is caught here so that nothing unwinds through libFLAC; the library sees a
        // fatal status and its caller rethrows.
        output->Stream.WriteBuffer(buffer, static_cast<int64_t>(bytes));
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    } catch (...) {
        output->Error = std::current_exception();
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
    }
}

// libFLAC seeks back at finish to rewrite the stream header with the final totals.
FLAC__StreamEncoderSeekStatus SeekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client) {
    auto* output = static_cast<TFlacOutput*>(client);
    try {
        output->Stream.SetPosition(static_cast<int64_t>(offset));
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    } catch (...) {
        output->Error = std::current_exception();
        return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
    }
}

FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client) {
    *offset = static_cast<FLAC__uint64>(static_cast<TFlacOutput*>(client)->Stream.Position());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Lets unique_ptr free the encoder on each throw and return path.
struct TEncoderDelete {
    void operator()(FLAC__StreamEncoder* encoder) const { FLAC__stream_encoder_delete(encoder); }
};
using TFlacEncoder = std::unique_ptr<FLAC__StreamEncoder, TEncoderDelete>;

// The level first, so that the explicit values after it take precedence.
void Configure(FLAC__StreamEncoder* encoder, const TFlacSettings& settings, const TPcmSource& source) {
    FLAC__stream_encoder_set_channels(encoder, static_cast<uint32_t>(source.Channels()));
    // Depth is always 16 bits, whatever the source, so the values fed in must fit that range.
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, source.Rate());
    // Only an estimate; libFLAC writes the real count at finish through SeekTo.
    FLAC__stream_encoder_set_total_samples_estimate(encoder, static_cast<FLAC__uint64>(source.Frames()));
    if (settings.CompressionLevel >= 0)
        FLAC__stream_encoder_set_compression_level(encoder, static_cast<uint32_t>(settings.CompressionLevel));
    FLAC__stream_encoder_set_do_exhaustive_model_search(encoder, settings.BestModelSearch);
    // Mid-side coding is asked for only when there are exactly two channels, whatever the settings
    // say.
    FLAC__stream_encoder_set_do_mid_side_stereo(encoder, settings.MidSideStereo && source.Channels() == 2);
    FLAC__stream_encoder_set_loose_mid_side_stereo(encoder, settings.LooseMidSide && source.Channels() == 2);
    FLAC__stream_encoder_set_max_lpc_order(encoder, static_cast<uint32_t>(settings.MaxLPCOrder));
    FLAC__stream_encoder_set_min_residual_partition_order(encoder,
                                                          static_cast<uint32_t>(settings.MinResidualPartitionOrder));
    FLAC__stream_encoder_set_max_residual_partition_order(encoder,
                                                          static_cast<uint32_t>(settings.MaxResidualPartitionOrder));
    FLAC__stream_encoder_set_blocksize(encoder, static_cast<uint32_t>(settings.BlockSize));
    FLAC__stream_encoder_set_qlp_coeff_precision(encoder, static_cast<uint32_t>(settings.CoefficientPrecision));
    FLAC__stream_encoder_set_verify(encoder, settings.Verify);
    // Settings outside the subset turn the flag off, so the encoder accepts them rather than
    // failing init.
    FLAC__stream_encoder_set_streamable_subset(encoder, InStreamableSubset(settings, source.Rate()));
}

[[noreturn]] void RaiseEncoderError(FLAC__StreamEncoder* encoder, const TFlacOutput& output) {
    if (output.Error)
        std::rethrow_exception(output.Error);
    // With no stored exception, the encoder's resolved state string names the failure.
    throw TError(TErrorKind::Io, std::string("FLAC encoder: ") + FLAC__stream_encoder_get_resolved_state_string(encoder));
}

} // namespace

void EncodeFlac(TEncodeJob& job) {
    TFlacEncoder encoder(FLAC__stream_encoder_new());
    // A null encoder can only mean allocation failed.
    if (!encoder)
        throw std::bad_alloc();
    Configure(encoder.get(), job.Settings.Flac, job.Source);
    TFlacOutput output{job.Output, nullptr};
    if (FLAC__stream_encoder_init_stream(encoder.get(), WriteBytes, SeekTo, Tell, nullptr, &output) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        RaiseEncoderError(encoder.get(), output);
    std::vector<FLAC__int32> samples;
    // An empty block from the source ends the input.
    for (auto block = job.Source.Next(); !block.empty(); block = job.Source.Next()) {
        samples.assign(block.begin(), block.end());
        // Values divided by channels: 2048 stereo values make 1024 frames.
        const auto frames = static_cast<uint32_t>(samples.size() / static_cast<size_t>(job.Source.Channels()));
        if (!FLAC__stream_encoder_process_interleaved(encoder.get(), samples.data(), frames))
            RaiseEncoderError(encoder.get(), output);
    }
    // Encodes the last partial block and updates the header through the seek callback.
    if (!FLAC__stream_encoder_finish(encoder.get()))
        RaiseEncoderError(encoder.get(), output);
}

} // namespace tq
