#pragma once

// Figures of interleaved rounds (ours, peer, ours, peer, ...): medians and minimums of both
// sides and of the per-round ratios, so that one noisy round moves neither figure much.

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tq::bench {

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

struct TRounds {
    std::vector<double> Ours, Peer, Ratio;

    void Add(double ours, double peer) {
        Ours.push_back(ours);
        Peer.push_back(peer);
        Ratio.push_back(ours / peer);
    }
    double MedianRatio() const { return Median(Ratio); }
    double MinRatio() const { return Minimum(Ratio); }
};

// Runs ours and the peer alternately for the given number of rounds; each returns seconds.
template <class Ours, class Peer> TRounds Interleave(int rounds, Ours&& ours, Peer&& peer) {
    TRounds figures;
    for (int round = 0; round < rounds; ++round) {
        const double a = ours();
        figures.Add(a, peer());
    }
    return figures;
}

// One row: minimum and median seconds of each side, then of the per-round ratio.
inline void PrintRounds(const char* what, const TRounds& figures) {
    std::printf("%-34s ours %7.3f %7.3f  peer %7.3f %7.3f  ratio %5.2f %5.2f\n", what, Minimum(figures.Ours),
                Median(figures.Ours), Minimum(figures.Peer), Median(figures.Peer), figures.MinRatio(),
                figures.MedianRatio());
}
inline void PrintRoundsHeader(const char* what) {
    std::printf("%-34s ours min  median  peer min  median  ratio min median (s; %s)\n", what,
                "interleaved rounds");
}

} // namespace tq::bench
