/*
 * Encodes the job's PCM source as WavPack through libwavpack, which hands each finished block to
 * WriteBlock for the job's output stream. ConfigOf turns the settings into a library
 * configuration. EncodeWavPack applies it, packs each interleaved block the source yields, and
 * flushes at the end. A stream exception is caught in the callback and kept in the shared
 * TWavPackOutput, and RaiseEncoderError rethrows it once the library reports the failure.
 */
#include "engine/codec/Writers.h"

#include "engine/shell/Errors.h"

#include <wavpack/wavpack.h>

#include <exception>
#include <memory>

namespace tq {
namespace {

constexpr float kDefaultHybridKbps = 256;

struct TWavPackOutput {
    TStream& Stream;
    std::exception_ptr Error;
};

// Exceptions must not unwind through the C library, so a failed write is stored and returned as 0,
// which makes the pending libwavpack call fail.
int WriteBlock(void* id, void* data, int32_t count) {
    auto* output = static_cast<TWavPackOutput*>(id);
    try {
        output->Stream.WriteBuffer(data, count);
        return 1;
    } catch (...) {
        output->Error = std::current_exception();
        return 0;
    }
}

struct TContextClose {
    void operator()(WavpackContext* context) const { WavpackCloseFile(context); }
};
using TWavPackContext = std::unique_ptr<WavpackContext, TContextClose>;

WavpackConfig ConfigOf(const TWavPackSettings& settings, const TPcmSource& source) {
    static constexpr int kLevelFlags[] = {CONFIG_FAST_FLAG, CONFIG_HIGH_FLAG, CONFIG_VERY_HIGH_FLAG};
    WavpackConfig config{};
    config.bits_per_sample = 16;
    config.bytes_per_sample = 2;
    config.num_channels = source.Channels();
    config.channel_mask = source.Channels() == 2 ? 3 : 4;
    config.sample_rate = static_cast<int32_t>(source.Rate());
    // CompressionLevel indexes the three level flags, so it must be 0, 1 or 2.
    config.flags = kLevelFlags[settings.CompressionLevel] | CONFIG_JOINT_OVERRIDE;
    if (settings.JointStereo)
        config.flags |= CONFIG_JOINT_STEREO;
    if (settings.Hybrid) {
        config.flags |= CONFIG_HYBRID_FLAG | CONFIG_BITRATE_KBPS;
        // BitRate is in bit/s and the library takes kbps: 320000 gives 320, and zero or less falls
        // back to 256.
        config.bitrate = settings.BitRate > 0 ? static_cast<float>(settings.BitRate) / 1000 : kDefaultHybridKbps;
    }
    return config;
}

[[noreturn]] void RaiseEncoderError(WavpackContext* context, const TWavPackOutput& output) {
    if (output.Error)
        std::rethrow_exception(output.Error);
    throw TError(TErrorKind::Io, std::string("WavPack encoder: ") + WavpackGetErrorMessage(context));
}

} // namespace

void EncodeWavPack(TEncodeJob& job) {
    TWavPackOutput output{job.Output, nullptr};
    TWavPackContext context(WavpackOpenFileOutput(WriteBlock, &output, nullptr));
    // The library gives no reason when it cannot make a context, so this is raised as an
    // allocation failure.
    if (!context)
        throw std::bad_alloc();
    WavpackConfig config = ConfigOf(job.Settings.WavPack, job.Source);
    if (!WavpackSetConfiguration64(context.get(), &config, job.Source.Frames(), nullptr) ||
        !WavpackPackInit(context.get()))
        RaiseEncoderError(context.get(), output);
    std::vector<int32_t> samples;
    for (auto block = job.Source.Next(); !block.empty(); block = job.Source.Next()) {
        samples.assign(block.begin(), block.end());
        // The block is interleaved: 4096 values over 2 channels are 2048 frames.
        const auto frames = static_cast<uint32_t>(samples.size() / static_cast<size_t>(job.Source.Channels()));
        if (!WavpackPackSamples(context.get(), samples.data(), frames))
            RaiseEncoderError(context.get(), output);
    }
    // Writes out the last partial block; TContextClose closes the context on every path, throws
    // included.
    if (!WavpackFlushSamples(context.get()))
        RaiseEncoderError(context.get(), output);
}

} // namespace tq
