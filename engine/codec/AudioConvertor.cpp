/*
 * Activate builds a chain of conversion streams between FormatIn and FormatOut, and each block is
 * then pushed through every link, with the result written to OutputStream and passed to the
 * converted event. Convert reads a stream in steps and marks its first and last blocks, while
 * ConvertBuffer hands on one block as it is. Both need an active chain, which Activate and
 * Deactivate rebuild or drop.
 */
#include "engine/codec/AudioConvertor.h"

#include "engine/codec/AcmErrors.h"
#include "engine/codec/BackEnd.h"

#include <algorithm>

namespace tq {
namespace {

// Guards the end of a whole-stream conversion so its event fires also after an error.
class TStreamEndNotice {
public:
    // The guard holds a reference, so the function it names must outlive it; whatever value that
    // function has at destruction is what fires, on a normal return or while an exception unwinds.
    explicit TStreamEndNotice(const std::function<void()>& notice) : notice_(notice) {}
    ~TStreamEndNotice() {
        if (notice_)
            notice_();
    }

private:
    const std::function<void()>& notice_;
};

} // namespace

TMiniConvertor::TMiniConvertor(const TdeWaveFormat& source, const TdeWaveFormat& destination)
    : identity_(source == destination), stream_(OpenConversion(source, destination)) {}

std::span<const uint8_t> TMiniConvertor::Convert(const uint8_t* data, size_t size, uint32_t flags) {
    // Equal formats skip the stream and return the caller's bytes unchanged.
    if (identity_)
        return {data, size};
    stream_->Convert(data, size, flags, output_);
    return output_;
}

TdeAudioConvertor::~TdeAudioConvertor() {
    if (active_)
        Deactivate();
}

void TdeAudioConvertor::Activate() {
    if (active_)
        throw EACMError(kActive);
    chain_.clear();
    convertors_.clear();
    const TdeWaveFormat in = FormatIn;
    const TdeWaveFormat out = FormatOut;
    chain_.push_back(in);
    // Without a direct path, mid1 is the PCM the source decodes to and mid2 the PCM the target
    // encodes from; each is skipped when it equals a neighbour, so the chain holds two to four
    // formats.
    if (!CanConvert(in, out)) {
        const TdeWaveFormat mid1 = SuggestPcm(in);
        if (!CanConvert(in, mid1))
            throw EACMConversionError(kConversionNotPossible);
        if (!(mid1 == in) && !(mid1 == out))
            chain_.push_back(mid1);
        if (!CanConvert(mid1, out)) {
            if (!FormatUsable(out))
                throw EACMConversionError(kConversionNotPossible);
            const TdeWaveFormat mid2 = SuggestPcm(out);
            if (!CanConvert(mid1, mid2) || !CanConvert(mid2, out))
                throw EACMConversionError(kConversionNotPossible);
            if (!(mid2 == mid1) && !(mid2 == out))
                chain_.push_back(mid2);
        }
    }
    chain_.push_back(out);
    // Opening a link may throw; the chain is then dropped and active_ stays false, so no
    // half-built chain is left behind.
    try {
        for (size_t i = 0; i + 1 < chain_.size(); ++i)
            convertors_.push_back(std::make_unique<TMiniConvertor>(chain_[i], chain_[i + 1]));
    } catch (...) {
        convertors_.clear();
        chain_.clear();
        throw;
    }
    active_ = true;
}

void TdeAudioConvertor::Deactivate() {
    if (!active_)
        throw EACMError(kNotActive);
    active_ = false;
    convertors_.clear();
    chain_.clear();
}

void TdeAudioConvertor::SetActive(bool active) {
    if (active != active_)
        active ? Activate() : Deactivate();
}

bool TdeAudioConvertor::ConvertBlock(const uint8_t* data, size_t size, uint32_t flags) {
    for (const auto& convertor : convertors_) {
        const auto output = convertor->Convert(data, size, flags);
        data = output.data();
        size = output.size();
        // Nothing to hand on, unless the end must still reach the later streams.
        if (size == 0 && !(flags & kConvertEnd))
            return false;
    }
    if (size == 0)
        return false;
    if (OutputStream)
        OutputStream->WriteBuffer(data, static_cast<int64_t>(size));
    bool abort = false;
    if (OnAudioConverted)
        OnAudioConverted(data, size, abort);
    return abort;
}

void TdeAudioConvertor::Convert(TStream& stream) {
    if (!active_)
        throw EACMError(kNotActive);
    TStreamEndNotice notice(OnAudioStreamConverted);
    // Two seconds of input a step, four at the end; the block rounds to whole input blocks.
    const int64_t blockAlign = std::max<int64_t>(1, FormatIn.BlockAlign());
    // For 176400 bytes a second and a block align of 4, a step is 352800 bytes; the buffer takes
    // two steps, or the whole rest of the stream when that is shorter.
    const int64_t step = std::max<int64_t>(blockAlign, FormatIn.AvgBytesPerSec() * 2 / blockAlign * blockAlign);
    const int64_t total = std::max<int64_t>(0, stream.Size() - stream.Position());
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(2 * step, total)));
    uint32_t flags = kConvertStart;
    bool abort = false;
    bool ended = false;
    while (!abort && !ended) {
        const int64_t remaining = stream.Size() - stream.Position();
        if (remaining <= 0)
            break;
        // More than two steps left reads one step, otherwise the rest at once: with 1,000,000
        // bytes left, the first read takes 352800 and the second takes the remaining 647200 and
        // ends.
        const int64_t wanted = remaining > 2 * step ? step : remaining;
        const int64_t got = stream.Read(buffer.data(), wanted);
        // A stream that returns nothing has ended, whatever its size says.
        if (got <= 0)
            break;
        // A short read also ends the loop, so the last block read carries kConvertEnd; only the
        // first block carries kConvertStart, and a single block carries both.
        ended = got == remaining || got < wanted;
        abort = ConvertBlock(buffer.data(), static_cast<size_t>(got), flags | (ended ? kConvertEnd : kConvertBlockAligned));
        flags = 0;
    }
    // A stream cut short, or empty, still ends: codecs finish their last blocks, and a
    // decoder learns that the data held nothing for it.
    if (!abort && !ended)
        ConvertBlock(buffer.data(), 0, flags | kConvertEnd);
}

void TdeAudioConvertor::ConvertBuffer(const void* data, size_t size) {
    if (!active_)
        throw EACMError(kNotActive);
    // Neither start nor end is marked, and the abort result is dropped.
    ConvertBlock(static_cast<const uint8_t*>(data), size, kConvertBlockAligned);
}

} // namespace tq
