// Cost of reading a folder of generated units (scan, reading the clauses,
// building the model) with a warm cache, without the derivation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "analysis/AnalysisManager.h"
#include "analysis/FolderOverview.h"
#include "analysis/UnitGraph.h"
#include "bench/CorpusModel.h"
#include "bench/UnitSourceWriter.h"

namespace pasdeps::bench {
namespace {

// Generated folders, one per size, written on first use below a private
// temporary folder and removed when the program ends.
class CorpusFolders {
public:
    ~CorpusFolders() {
        if (root_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& For(std::size_t unitCount) {
        if (root_.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "pasdeps-bench-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                throw std::filesystem::filesystem_error(
                    "mkdtemp", std::error_code(errno, std::generic_category()));
            root_ = pattern;
        }
        auto found = folders_.find(unitCount);
        if (found != folders_.end()) return found->second;
        const std::filesystem::path folder = root_ / std::to_string(unitCount);
        CorpusParameters parameters;
        parameters.unitCount = unitCount;
        parameters.namesPerClause = 8;
        parameters.seed = 1;
        WriteCorpus(folder, GenerateCorpusModel(parameters), parameters.seed);
        return folders_.emplace(unitCount, folder).first->second;
    }

private:
    std::filesystem::path root_;
    std::map<std::size_t, std::filesystem::path> folders_;
};

CorpusFolders folders;

void BM_AnalyzeDirectory(benchmark::State& state) {
    const std::string folder = folders.For(static_cast<std::size_t>(state.range(0))).string();
    TAnalysisManager manager;
    manager.AnalyzeDirectory(folder);  // warms the cache
    for (auto _ : state) {
        auto modules = manager.AnalyzeDirectory(folder);
        benchmark::DoNotOptimize(modules.get());
        if (!modules || modules->Count() != state.range(0)) {
            state.SkipWithError("the analysis did not find every generated unit");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AnalyzeDirectory)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The unit graph's reading of the same folders: the lexer instead of the line
// rules, and the graph built.
void BM_AnalyzeUnitGraph(benchmark::State& state) {
    const std::string folder = folders.For(static_cast<std::size_t>(state.range(0))).string();
    AnalyzeUnitGraph(folder, {});  // warms the cache
    for (auto _ : state) {
        UnitGraphAnalysis analysis = AnalyzeUnitGraph(folder, {});
        benchmark::DoNotOptimize(analysis.graph.edges.data());
        if (analysis.graph.moduleCount != static_cast<std::size_t>(state.range(0))) {
            state.SkipWithError("the graph did not find every generated unit");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_AnalyzeUnitGraph)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// How long the window's analysis of 50,000 units takes to end once it is
// asked to (the window closed): the analysis runs on a thread of its own, is
// cancelled the given number of milliseconds after it started, and the time
// measured is from the cancel to the thread's end. The moments fall in the
// reading, the derivation, the graph's findings and the tree's building; the
// longest of them is the wait a user may see.
void BM_CancelWindowAnalysis(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::string folder = folders.For(50000).string();
    const auto delay = std::chrono::milliseconds(state.range(0));
    double longest = 0;
    for (auto _ : state) {
        AnalysisProgress progress;
        bool finished = false;
        std::jthread run([&] {
            try {
                FolderOverview overview = AnalyseFolderOverview(folder, progress);
                benchmark::DoNotOptimize(overview.modules.get());
                finished = true;
            } catch (const AnalysisCancelled&) {
            }
        });
        std::this_thread::sleep_for(delay);
        const Clock::time_point asked = Clock::now();
        progress.cancelRequested = true;
        run.join();
        const double wait = std::chrono::duration<double>(Clock::now() - asked).count();
        state.SetIterationTime(wait);
        longest = std::max(longest, wait);
        if (finished) {
            state.SkipWithError("the analysis ended before it was cancelled; use a shorter delay");
            break;
        }
    }
    state.counters["longest_ms"] = longest * 1000;
}

BENCHMARK(BM_CancelWindowAnalysis)
    ->DenseRange(100, 1500, 200)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasdeps::bench
