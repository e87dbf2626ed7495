// Splicing and sequential reading of the sample store, as ratios to the system's own tools
// doing the same amount of I/O in the same run: dd copying the moved bytes, cat reading the file.
//   bench_document [size in MiB, default 1024] [folder, default the system temp folder]
#include "engine/document/TqStreams.h"
#include "engine/document/TtqFileStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tq;

namespace {

constexpr int64_t kMiB = 1 << 20;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of three runs, so a stray hiccup of the machine does not decide the figure.
double BestOf(const std::function<void()>& work) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

void MakeStore(const std::filesystem::path& file, int64_t size) {
    TtqFileStream store(file, fmCreate);
    std::vector<uint8_t> block(static_cast<size_t>(kMiB));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 31);
    for (int64_t written = 0; written < size; written += kMiB)
        store.Write(block.data(), kMiB);
}

// dd copying exactly the bytes a splice moves: from the position to the end.
std::string DdMovedBytes(const std::filesystem::path& from, const std::filesystem::path& to, int64_t skip,
                         int64_t count) {
    return "dd if='" + from.string() + "' of='" + to.string() + "' bs=64K iflag=skip_bytes,count_bytes skip=" +
           std::to_string(skip) + " count=" + std::to_string(count) + " status=none";
}

} // namespace

int main(int argc, char** argv) {
    const int64_t size = (argc > 1 ? std::atoll(argv[1]) : 1024) * kMiB;
    const std::filesystem::path folder = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const auto file = folder / ("bench-store-" + std::to_string(getpid()) + ".wfc");
    const auto copy = folder / ("bench-copy-" + std::to_string(getpid()) + ".raw");
    MakeStore(file, size);
    std::vector<uint8_t> inserted(static_cast<size_t>(kMiB), 0x5A);

    std::printf("store of %lld MiB\n", static_cast<long long>(size / kMiB));
    std::printf("%-28s %10s %10s %7s\n", "operation", "ours (s)", "peer (s)", "ratio");
    TtqFileStream store(file, fmOpenReadWrite | fmShareDenyNone);
    for (const int percent : {10, 50, 90}) {
        const int64_t position = size / 100 * percent / 4096 * 4096;
        const int64_t moved = size - position;
        const double peer = BestOf([&] { Run(DdMovedBytes(file, copy, position, moved)); });
        // Insert then delete again, so every run sees the same store.
        double insert = 1e9, remove = 1e9;
        for (int i = 0; i < 3; ++i) {
            insert = std::min(insert, Seconds([&] { InsertBytes(store, inserted.data(), kMiB, position); }));
            remove = std::min(remove, Seconds([&] { DeleteBytes(store, kMiB, position); }));
        }
        std::printf("insert 1 MiB at %2d %%        %10.3f %10.3f %7.2f\n", percent, insert, peer, insert / peer);
        std::printf("delete 1 MiB at %2d %%        %10.3f %10.3f %7.2f\n", percent, remove, peer, remove / peer);
    }

    const int64_t frames = size / 4;
    uint64_t sum = 0;
    const double read = BestOf([&] {
        store.ResetBuffers();
        uint64_t local = 0; // a local sum, so the loop measures the reads and not a store to memory
        for (int64_t i = 0; i < frames; ++i)
            local += store.ReadSample32(i);
        sum = local;
    });
    const double cat = BestOf([&] { Run("cat '" + file.string() + "' > /dev/null"); });
    std::printf("ReadSample32 over the store  %10.3f %10.3f %7.2f   (checksum %llu)\n", read, cat, read / cat,
                static_cast<unsigned long long>(sum % 1000));

    std::filesystem::remove(file);
    std::filesystem::remove(copy);
    return 0;
}
