// Cost of ViewModulesList, the opening of nodes included: time per fill and
// heap bytes per node, over the generated 50,000-unit code base of bench/ and
// over the Free Pascal sources when they are installed.
//
//   pasdeps-ui-bench [--benchmark_filter=...]
//   PASDEPS_FPC_SOURCES=/path/to/fpcsrc pasdeps-ui-bench   (default /usr/share/fpcsrc)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <utility>

#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "bench/CorpusModel.h"
#include "bench/CorpusModules.h"
#include "bench/ui/TurnTrace.h"
#include "memory/HugePageHeap.h"
#include "memory/LargeArrayAllocator.h"
#include "platform/FileRoutines.h"
#include "ui/tree/ResultTree.h"

namespace pasdeps::bench {
namespace {

constexpr std::size_t kNamesPerClause = 8;
constexpr std::uint64_t kSeed = 1;

void Derive(TModuleList& modules) {
    BuildUsedByGroups(&modules);
    BuildBidirectionGroups(&modules);
}

std::unique_ptr<TModuleList> GeneratedModules(std::size_t units) {
    CorpusParameters parameters;
    parameters.unitCount = units;
    parameters.namesPerClause = kNamesPerClause;
    parameters.seed = kSeed;
    auto modules = ModulesFromCorpus(GenerateCorpusModel(parameters));
    Derive(*modules);
    return modules;
}

std::unique_ptr<TModuleList> FreePascalModules() {
    const char* folder = std::getenv("PASDEPS_FPC_SOURCES");
    const std::string path = folder != nullptr ? folder : "/usr/share/fpcsrc";
    if (!DirectoryExists(path)) return nullptr;
    auto modules = TAnalysisManager().AnalyzeDirectory(path);
    if (modules) Derive(*modules);
    return modules;
}

// Bytes in use: the heap, the large blocks that malloc maps on their own, and
// the tree's own large arrays, which bypass malloc.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + large_array::MappedBytes();
}

std::size_t OpenNodes(const ResultTreeView& view) {
    std::size_t open = 0;
    for (ResultTreeModel::NodeId node = 0; node < view.Model().NodeCount(); ++node)
        if (view.IsExpanded(node)) ++open;
    return open;
}

// Fills a fresh tree view from `modules` in every iteration. With `shown`,
// the view is on the (offscreen) screen and each iteration also lets it lay
// out and paint the new tree, as the window does after the analyse command.
void RunFill(benchmark::State& state, const TModuleList* modules, bool shown) {
    if (modules == nullptr) {
        state.SkipWithError("no analysis result (Free Pascal sources not found)");
        return;
    }
    ResultTreeView view;
    view.resize(449, 337);
    if (shown) view.show();
    for (auto _ : state) {
        ViewModulesList(modules, &view);
        if (shown) {
            QApplication::processEvents();
            benchmark::DoNotOptimize(view.viewport()->grab());
        }
    }

    // Memory of one fill into an empty tree: the model's arrays, the texts,
    // and the view's record of the open nodes.
    const TModuleList empty;
    ViewModulesList(&empty, &view);
    QApplication::processEvents();
    const std::size_t before = HeapInUse();
    ViewModulesList(modules, &view);
    if (shown) QApplication::processEvents();
    const std::size_t after = HeapInUse();
    const auto nodes = static_cast<double>(view.Model().NodeCount());
    state.counters["units"] = modules->Count();
    state.counters["nodes"] = nodes;
    state.counters["open"] = static_cast<double>(OpenNodes(view));
    state.counters["B_per_node"] = static_cast<double>(after - before) / nodes;
    state.counters["model_B_per_node"] = static_cast<double>(view.Model().MemoryBytes()) / nodes;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nodes));
}

// The first analysis of a window: every iteration fills a new, empty view,
// so the tree's memory is fresh each time. The views are made and destroyed
// outside the timing.
void BM_ViewModulesList_Generated50k_FirstFill(benchmark::State& state);

// The analysis results, made at first use and released by main() before it
// returns, while everything the core relies on still exists.
struct Corpora {
    std::unique_ptr<TModuleList> generated50k;
    bool freePascalTried = false;
    std::unique_ptr<TModuleList> freePascal;
};
Corpora corpora;

const TModuleList* Generated50k() {
    if (!corpora.generated50k) corpora.generated50k = GeneratedModules(50'000);
    return corpora.generated50k.get();
}

const TModuleList* FreePascal() {
    if (!std::exchange(corpora.freePascalTried, true)) corpora.freePascal = FreePascalModules();
    return corpora.freePascal.get();
}

void BM_ViewModulesList_Generated50k(benchmark::State& state) {
    RunFill(state, Generated50k(), false);
}
void BM_ViewModulesList_Generated50k_Shown(benchmark::State& state) {
    RunFill(state, Generated50k(), true);
}
void BM_ViewModulesList_Generated50k_FirstFill(benchmark::State& state) {
    const TModuleList* modules = Generated50k();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<ResultTreeView>();
        state.ResumeTiming();
        ViewModulesList(modules, view.get());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = modules->Count();
}

// One layout of the opened 50,000-unit tree, shown: what the window's thread
// does in one turn once an analysis has opened the tree.
void BM_TreeLayout_Generated50k(benchmark::State& state) {
    ResultTreeView view;
    view.resize(449, 337);
    view.show();
    ViewModulesList(Generated50k(), &view);
    QApplication::processEvents();
    for (auto _ : state) view.doItemsLayout();
    state.counters["rows"] = static_cast<double>(view.model()->rowCount());
}

// The same layout in a view that has never been laid out at that size, as
// at a window's first analysis: the view's row array grows to about 18 MB
// on fresh pages.
void BM_TreeLayout_Generated50k_First(benchmark::State& state) {
    const TModuleList* modules = Generated50k();
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<ResultTreeView>();
        view->resize(449, 337);
        view->show();
        ViewModulesList(modules, view.get());
        state.ResumeTiming();
        view->doItemsLayout();
        state.PauseTiming();
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
void BM_ViewModulesList_FreePascal(benchmark::State& state) { RunFill(state, FreePascal(), false); }
void BM_ViewModulesList_FreePascal_Shown(benchmark::State& state) {
    RunFill(state, FreePascal(), true);
}

BENCHMARK(BM_ViewModulesList_Generated50k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ViewModulesList_Generated50k_Shown)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ViewModulesList_Generated50k_FirstFill)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TreeLayout_Generated50k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TreeLayout_Generated50k_First)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_ViewModulesList_FreePascal)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ViewModulesList_FreePascal_Shown)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

void ReleaseCorpora() { corpora = {}; }

}  // namespace pasdeps::bench

int main(int argc, char** argv) {
    // As the window does, so that its turns are timed on the same heap.
    pasdeps::RestartOnHugePageHeap(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pasdeps::bench::TracingApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pasdeps::bench::ReleaseCorpora();
    return 0;
}
