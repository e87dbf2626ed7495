#include "engine/codec/SourceReaders.h"

#include <array>
#include <fstream>

namespace tq {
namespace {

// An MPEG program or transport stream starts with a start code or a transport sync byte;
// anything else under these extensions is taken for a plain MPEG audio stream.
bool HoldsMpegProgram(const std::filesystem::path& fileName) {
    std::array<unsigned char, 4> head{};
    std::ifstream file(fileName, std::ios::binary);
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    if (file.gcount() < static_cast<std::streamsize>(head.size()))
        return false;
    return (head[0] == 0 && head[1] == 0 && head[2] == 1) || head[0] == 0x47;
}

// ".mpg", ".mpeg", ".mp2" and ".mp1": the audio of an MPEG program through FFmpeg, an MPEG audio
// stream through mpg123.
class TMpegFileReader final : public TSourceReader {
public:
    bool Open(const std::filesystem::path& fileName) override {
        reader_ =
            HoldsMpegProgram(fileName) ? MakeFfmpegReader("MPEG", "mpeg,mpegts") : MakeMpg123Reader("MPEG");
        return reader_->Open(fileName);
    }
    int Channels() const override { return reader_->Channels(); }
    uint32_t SampleRate() const override { return reader_->SampleRate(); }
    uint32_t ChannelMask() const override { return reader_->ChannelMask(); }
    size_t Read(double* samples, size_t count) override { return reader_->Read(samples, count); }
    size_t ReadInt16(int16_t* samples, size_t count) override { return reader_->ReadInt16(samples, count); }
    int64_t Position() const override { return reader_->Position(); }
    int64_t Size() const override { return reader_->Size(); }
    std::string FormatName() const override { return reader_->FormatName(); }
    int BitsPerSample() const override { return reader_->BitsPerSample(); }

private:
    std::unique_ptr<TSourceReader> reader_;
};

} // namespace

std::unique_ptr<TSourceReader> MakeMpegFileReader() {
    return std::make_unique<TMpegFileReader>();
}

} // namespace tq
