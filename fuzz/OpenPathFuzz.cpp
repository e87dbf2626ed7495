// Any file through the whole open path: the extension picks the reader as it does for the
// user, and the codec module decodes the file into a store. The first byte of the input
// chooses the extension (in the order of the format table), the rest is the file.
#include "engine/codec/Codec.h"
#include "engine/codec/FileFormats.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Extensions() {
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> all;
        for (const auto& format : tq::FileFormats())
            all.insert(all.end(), format.Extensions.begin(), format.Extensions.end());
        return all;
    }();
    return extensions;
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqfuzz-XXXXXX").string();
        return std::filesystem::path(mkdtemp(pattern.data()));
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tq;
    if (size == 0)
        return 0;
    const auto file = Folder() / ("input" + Extensions()[data[0] % Extensions().size()]);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1),
                                                                  static_cast<std::streamsize>(size - 1));
    Tcodec codec(Folder());
    codec.ShowMessage = [](const std::string&) {};
    codec.FileName = file;
    TNoProgress progress;
    TtqAudiodata document;
    codec.LoadFile(progress, document);
    return 0;
}
