// Splicing and sequential reading of the sample store, as ratios to the system's own tools
// doing the same I/O in the same run: dd copying the moved bytes over an existing file of
// their size (an overwrite, as the splice's is), cat reading the file. Ours and the peer
// alternate round by round; the peer's start-up, measured on an empty input, is taken off.
//   bench_document [size in MiB, default 1024] [rounds, default 5] [folder, default the system temp folder]
#include "bench/Rounds.h"
#include "bench/ToolRun.h"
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

void MakeFile(const std::filesystem::path& file, int64_t size) {
    TtqFileStream store(file, fmCreate);
    std::vector<uint8_t> block(static_cast<size_t>(kMiB));
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 31);
    for (int64_t written = 0; written < size; written += kMiB)
        store.Write(block.data(), std::min(kMiB, size - written));
}

} // namespace

int main(int argc, char** argv) {
    const int64_t size = (argc > 1 ? std::atoll(argv[1]) : 1024) * kMiB;
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 5;
    const std::filesystem::path folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path();
    const auto file = folder / ("bench-store-" + std::to_string(getpid()) + ".wfc");
    const auto copy = folder / ("bench-copy-" + std::to_string(getpid()) + ".raw");
    const auto empty = folder / ("bench-empty-" + std::to_string(getpid()) + ".raw");
    MakeFile(file, size);
    MakeFile(copy, size);
    MakeFile(empty, 0);
    std::vector<uint8_t> inserted(static_cast<size_t>(kMiB), 0x5A);
    const double ddStart = bench::StartUpSeconds(
        [&] { return bench::RunTool("dd", bench::DdOverwrite(empty.string(), copy.string(), 0, 0)); });
    const double catStart = bench::StartUpSeconds([&] { return bench::RunTool("cat", {empty.string()}, true); });

    std::printf("store of %lld MiB; start-up taken off the peers: dd %.4f s, cat %.4f s; the machine may be shared\n",
                static_cast<long long>(size / kMiB), ddStart, catStart);
    bench::PrintRoundsHeader("operation (peer)");
    TtqFileStream store(file, fmOpenReadWrite | fmShareDenyNone);
    for (const int percent : {10, 50, 90}) {
        const int64_t position = size / 100 * percent / 4096 * 4096;
        const auto dd = [&] {
            return bench::RunTool("dd", bench::DdOverwrite(file.string(), copy.string(), position, size - position))
                       .Seconds -
                   ddStart;
        };
        // The inserts' rounds first, then as many deletes: the store ends as it began.
        const auto insert = bench::Interleave(rounds, [&] { return Seconds([&] { InsertBytes(store, inserted.data(), kMiB, position); }); }, dd);
        const auto remove = bench::Interleave(rounds, [&] { return Seconds([&] { DeleteBytes(store, kMiB, position); }); }, dd);
        bench::PrintRounds(("insert 1 MiB at " + std::to_string(percent) + " % (dd)").c_str(), insert);
        bench::PrintRounds(("delete 1 MiB at " + std::to_string(percent) + " % (dd)").c_str(), remove);
    }

    const int64_t frames = size / 4;
    uint64_t sum = 0;
    const auto read = bench::Interleave(
        rounds,
        [&] {
            return Seconds([&] {
                store.ResetBuffers();
                uint64_t local = 0; // a local sum, so the loop measures the reads and not a store to memory
                for (int64_t i = 0; i < frames; ++i)
                    local += store.ReadSample32(i);
                sum = local;
            });
        },
        [&] { return bench::RunTool("cat", {file.string()}, true).Seconds - catStart; });
    bench::PrintRounds("ReadSample32 over the store (cat)", read);
    std::printf("checksum %llu; goals: splices <= 1.3 x dd, ReadSample32 <= 1.5 x cat\n",
                static_cast<unsigned long long>(sum % 1000));

    std::filesystem::remove(file);
    std::filesystem::remove(copy);
    std::filesystem::remove(empty);
    return 0;
}
