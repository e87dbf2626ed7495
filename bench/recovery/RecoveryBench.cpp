// What the crash journal costs, as ratios measured in one run, interleaved:
//  - 1,000 small edits (mutes of 100 frames) on a 60-minute stereo document, with the
//    journal following the history against the same edits without it;
//  - the recovery of a document with 100 history rows (journal read, store reopened,
//    every step read back) against opening the same store fresh (reopened and attached
//    with an empty history), and, for scale, against decoding the same samples from a
//    WAVE file, which is what opening the document again would cost without recovery.
// Both sides of each pair use the same folder and the same page-cache state.
//   bench_recovery [minutes, default 60] [folder, default the system temp folder]
#include "engine/codec/Codec.h"
#include "engine/document/DocumentState.h"
#include "engine/edit/Copy2cb.h"
#include "engine/edit/EditCommands.h"
#include "engine/recovery/DocumentJournal.h"
#include "engine/recovery/Recovery.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tq;

namespace {

constexpr int32_t kRate = 44100;
constexpr int kEdits = 1000;
constexpr int kRows = 100;
constexpr int kRounds = 11;

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FillStore(TStream& store, int64_t bytes) {
    std::vector<int16_t> block(1 << 20);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<int16_t>(i * 31);
    for (int64_t written = 0; written < bytes; written += static_cast<int64_t>(block.size() * 2))
        store.Write(block.data(), std::min<int64_t>(static_cast<int64_t>(block.size() * 2), bytes - written));
}

void WriteWave(const std::filesystem::path& file, const std::filesystem::path& store) {
    const auto bytes = static_cast<uint32_t>(std::filesystem::file_size(store));
    std::ofstream out(file, std::ios::binary);
    const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    std::ifstream in(store, std::ios::binary);
    out << in.rdbuf();
}

void Mute(TDocumentState& document, int64_t start) {
    TSelRegion selection;
    selection.Exists = selection.Complete = true;
    selection.Start = start;
    selection.End = start + 100;
    document.SetSelection(selection);
    if (!MuteCommand(document)) {
        std::fprintf(stderr, "a mute failed\n");
        std::exit(1);
    }
}

void Edits(TDocumentState& document, int64_t frames) {
    for (int i = 0; i < kEdits; ++i)
        Mute(document, (frames / kEdits) * i);
    document.ClearHistory();
}

void Print(const char* what, std::vector<double> ratios, double goal) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("%-58s min %.3f  median %.3f  (goal: under %.2f)\n", what, ratios.front(),
                ratios[ratios.size() / 2], goal);
}

// Forwards to the journal and adds up the time it takes: the journal's own share of the
// edits, which the disk's noise between whole runs hides.
class TTimedObserver final : public THistoryObserver {
public:
    explicit TTimedObserver(THistoryObserver& journal) : journal_(journal) {}
    void StepStarting(const TStep& step, int row) override {
        Seconds_ += Seconds([&] { journal_.StepStarting(step, row); });
    }
    void HistoryChanged() override { Seconds_ += Seconds([&] { journal_.HistoryChanged(); }); }
    double Seconds_ = 0;

private:
    THistoryObserver& journal_;
};

TJournalHeader Header(const std::string& owner, const std::string& store) {
    return {owner, store, "/music/long.wav", "long.wav", 1, "(WAVE) PCM", 16};
}

} // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 60;
    const std::filesystem::path parent = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = parent / "bench_recovery";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const int64_t frames = int64_t{minutes} * 60 * kRate;
    std::printf("document: %d minutes, stereo, %lld MB; %d rounds, interleaved\n", minutes,
                static_cast<long long>(frames * 4 >> 20), kRounds);

    // 1. Small edits with and without the journal, on the same document.
    {
        auto store = CreateEmptyStore(folder / "File1.wfc");
        FillStore(*store, frames * 4);
        TDocumentState document;
        TtqAudiodata data;
        data.Store = store.get();
        data.ChannelMode = 1;
        document.AttachData(data);
        std::vector<double> ratios;
        double journalSeconds = 0;
        double withSeconds = 0;
        const auto withJournal = [&] {
            const double seconds = Seconds([&] {
                TDocumentJournal journal(document, folder / "File1.tqj", [] { return Header("Instance0.lock", "File1.wfc"); });
                TTimedObserver timed(journal);
                document.SetHistoryObserver(&timed);
                Edits(document, frames);
                document.SetHistoryObserver(&journal);
                journalSeconds += timed.Seconds_;
            });
            withSeconds += seconds;
            return seconds;
        };
        for (int round = 0; round < kRounds; ++round) {
            // Each side goes first every other round: neither always finds the other's
            // files just deleted.
            double without = 0;
            double with = 0;
            if (round % 2 == 0) {
                without = Seconds([&] { Edits(document, frames); });
                with = withJournal();
            } else {
                with = withJournal();
                without = Seconds([&] { Edits(document, frames); });
            }
            ratios.push_back(with / without);
            std::printf("  round %d: %d mutes %.3f s without, %.3f s with the journal\n", round + 1, kEdits, without,
                        with);
        }
        Print("1,000 small edits, with journal / without", ratios, 1.02);
        std::printf("%-58s %.3f s of %.3f s with the journal (%.2f %%)\n", "  the journal's own time in those runs",
                    journalSeconds, withSeconds, 100.0 * journalSeconds / withSeconds);
    }

    // 2. Recovery of 100 rows against opening the store fresh.
    {
        {
            auto store = CreateEmptyStore(folder / "File2.wfc");
            FillStore(*store, frames * 4);
            TDocumentState document;
            TtqAudiodata data;
            data.Store = store.get();
            data.ChannelMode = 1;
            document.AttachData(data);
            TDocumentJournal journal(document, folder / "File2.tqj", [] { return Header("Instance0.lock", "File2.wfc"); });
            for (int i = 0; i < kRows; ++i)
                Mute(document, (frames / kRows) * i);
            // The editor ends without clean-up: the steps keep their files, the journal stays.
            for (int row = 1; row < document.History().HistoryCount(); ++row)
                document.History().StepAt(row)->KeepFiles();
            std::filesystem::copy_file(folder / "File2.tqj", folder / "saved.tqj");
        }
        std::filesystem::copy_file(folder / "saved.tqj", folder / "File2.tqj",
                                   std::filesystem::copy_options::overwrite_existing);
        WriteWave(folder / "long.wav", folder / "File2.wfc");
        TCopy2cb clipboard(folder);
        Tdsp dsp;
        std::vector<double> storeRatios;
        std::vector<double> decodeRatios;
        for (int round = 0; round < kRounds; ++round) {
            int rows = 0;
            const double recovery = Seconds([&] {
                const auto found = FindRecoverable(folder);
                TRecoveredStore recovered = OpenRecoveredStore(found.at(0));
                TDocumentState document;
                document.AttachData(recovered.Data);
                RestoreHistory(found.at(0), {document, clipboard, dsp});
                rows = document.History().HistoryCount() - 1;
                // Handed back untouched for the next round.
                for (int row = 1; row < document.History().HistoryCount(); ++row)
                    document.History().StepAt(row)->KeepFiles();
            });
            if (rows != kRows) {
                std::fprintf(stderr, "recovered %d rows, not %d\n", rows, kRows);
                return 1;
            }
            const double fresh = Seconds([&] {
                TtqFileStream store(folder / "File2.wfc", fmOpenReadWrite | fmShareDenyNone);
                TDocumentState document;
                TtqAudiodata data;
                data.Store = &store;
                data.ChannelMode = 1;
                document.AttachData(data);
            });
            const double decode = Seconds([&] {
                Tcodec codec(folder);
                codec.FileName = folder / "long.wav";
                TNoProgress progress;
                TtqAudiodata data;
                codec.LoadFile(progress, data);
                auto store = codec.TakeStore();
                TDocumentState document;
                document.AttachData(data);
            });
            storeRatios.push_back(recovery / fresh);
            decodeRatios.push_back(recovery / decode);
            std::printf("  round %d: recovery %.6f s, store opened fresh %.6f s, decoded %.3f s\n", round + 1,
                        recovery, fresh, decode);
        }
        Print("recovery of 100 rows / store opened fresh", storeRatios, 1.5);
        Print("recovery of 100 rows / document decoded again", decodeRatios, 1.5);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
