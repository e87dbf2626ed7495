/*
 * Runs the CLI's spectrum command on a stereo tone made by sox, 1000 Hz on the left and 3000 Hz on
 * the right, and checks the CSV it prints. Rows parses each line starting with a digit into a
 * frequency and one level per channel, and PeakFrequency picks the loudest row of a channel. The
 * cases cover one block at a time, a range given backwards, an empty range and wrong arguments.
 */
#include "cli/CliRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tq::test {
namespace {

// One CSV line: a bin's frequency and the level of each channel in decibels.
struct TRow {
    double Frequency;
    std::vector<double> Levels;
};

// The CSV rows of the output; the header and the "Samples:" line on stderr are skipped.
std::vector<TRow> Rows(const std::string& output) {
    std::vector<TRow> rows;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        std::istringstream fields(line);
        TRow row{};
        char comma = 0;
        fields >> row.Frequency;
        // Each level is preceded by a comma, read into comma and dropped.
        for (double level; fields >> comma >> level;)
            row.Levels.push_back(level);
        rows.push_back(row);
    }
    return rows;
}

double PeakFrequency(const std::vector<TRow>& rows, size_t channel) {
    // rows must not be empty and every row must hold the channel asked for.
    const auto peak = std::max_element(rows.begin(), rows.end(), [channel](const TRow& a, const TRow& b) {
        return a.Levels[channel] < b.Levels[channel];
    });
    return peak->Frequency;
}

TEST(CliSpectrum, PrintsEachChannelsLevelsAtATimeOrOverARange) {
    TTempDir dir;
    const auto file = dir / "1000-3000.wav";
    ASSERT_EQ(
        std::system(
            ("sox -n -r 44100 -c 2 -b 16 " + Q(file) + " synth 1 sine 1000 sine 3000 2>/dev/null").c_str()),
        0);

    const TResult at = RunCli(dir / "home", "spectrum " + Q(file) + " --at 0.5");
    ASSERT_EQ(at.Status, 0) << at.Output;
    EXPECT_NE(at.Output.find("frequency_hz,left_db,right_db\n"), std::string::npos) << at.Output;
    // 0.5 s at 44100 Hz is frame 22050, and a 2048-frame block ends at 24098.
    EXPECT_NE(at.Output.find("Samples: 22050 to 24098"), std::string::npos) << at.Output;
    const auto rows = Rows(at.Output);
    ASSERT_EQ(rows.size(), 1023u); // bins 1 to N/2 - 1 of the default 2048
    ASSERT_EQ(rows[0].Levels.size(), 2u);
    // Bins are 44100 / 2048 = 21.533 Hz apart, and the first row is bin 1.
    EXPECT_NEAR(rows[0].Frequency, 21.533, 0.001);
    // A tolerance of 11 Hz is about half a bin.
    EXPECT_NEAR(PeakFrequency(rows, 0), 1000, 11);
    EXPECT_NEAR(PeakFrequency(rows, 1), 3000, 11);

    // 0.1 s is 4410 frames: the block is the largest power of two in it.
    const TResult range = RunCli(dir / "home", "spectrum " + Q(file) + " --start 0.3 --end 0.2");
    // The end before the start is accepted: 0.2 s is frame 8820, and a 4096-frame block from there
    // ends at 12916, giving bins 1 to 2047.
    ASSERT_EQ(range.Status, 0) << range.Output;
    EXPECT_EQ(Rows(range.Output).size(), 2047u);
    EXPECT_NE(range.Output.find("Samples: 8820 to 12916"), std::string::npos) << range.Output;

    // Equal start and end give a one-frame range and no rows.
    const TResult empty = RunCli(dir / "home", "spectrum " + Q(file) + " --start 0.2 --end 0.2");
    ASSERT_EQ(empty.Status, 0) << empty.Output;
    EXPECT_TRUE(Rows(empty.Output).empty()) << empty.Output;
    EXPECT_NE(empty.Output.find("Samples: 8820 to 8821"), std::string::npos) << empty.Output;

    // A non-numeric --at, --at together with a range, and --start without --end all exit with 1.
    for (const std::string wrong : {"--at x", "--at 1 --start 0 --end 1", "--start 1"})
        EXPECT_EQ(RunCli(dir / "home", "spectrum " + Q(file) + " " + wrong).Status, 1) << wrong;
}

} // namespace
} // namespace tq::test
