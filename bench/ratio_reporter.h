/*
 * Subclass of Google Benchmark's console reporter that keeps the normal console output and also
 * records one real time per iteration for each run name. ReportRuns fills the name-to-time map as
 * results arrive. Finalize reads the map after every table line has printed, pairing each name
 * that holds "/ours" with its "/peer" twin. The macro builds a main around this reporter.
 */
#pragma once

// Google Benchmark main that also prints, for each benchmark named
// "<case>/ours" with a sibling "<case>/peer", the ratio ours / peer, so the
// figure holds on a noisy machine.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the case; otherwise the one run.
        for (const Run& run : runs) {
            // Only the first iteration run of a name is stored, so later repetitions never replace
            // it. The median below assigns unconditionally, so it wins whichever of the two comes
            // first.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !perIteration_.count(run.run_name.str()))
                perIteration_[run.run_name.str()] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                perIteration_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : perIteration_) {
            const auto slash = name.find("/ours");
            if (slash == std::string::npos)
                continue;
            std::string peerName = name;
            // Both markers are five characters long, so the rest of the name stays intact. For
            // example, "decode/ours/threads:1" looks up "decode/peer/threads:1" and prints under
            // "decode".
            peerName.replace(slash, 5, "/peer");
            const auto peer = perIteration_.find(peerName);
            // A missing peer, or a peer time of zero, prints nothing, which also keeps the
            // division away from zero. For example, ours 2.0 and peer 4.0 print 0.500.
            if (peer != perIteration_.end() && peer->second > 0)
                std::printf("ratio %-40s %.3f  (ours %.3f, peer %.3f, real time per iteration)\n",
                            name.substr(0, slash).c_str(), time / peer->second, time, peer->second);
        }
    }

private:
    // Keyed by the full run name. Because it is a std::map, Finalize prints the ratios in name
    // order.
    std::map<std::string, double> perIteration_;
};

#define VT_BENCHMARK_MAIN_WITH_RATIOS()                                                                                \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        benchmark::Initialize(&argc, argv);                                                                            \
        RatioReporter reporter;                                                                                        \
        benchmark::RunSpecifiedBenchmarks(&reporter);                                                                  \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
