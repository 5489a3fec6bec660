// The window's answers while it works, offscreen:
//   - the longest gap of its event loop from the start of an analysis of the
//     generated 50,000-unit folder until the tree is shown and painted, with
//     the graph panels hidden, shown, or shown once the analysis is done
//     (the folder is written below PASDEPS_CORPUS_DIR, default
//     /tmp/pasdeps-corpus, on first use, or taken from PASDEPS_UI_BENCH_FOLDER);
//   - one keystroke of the find bar over the 50,000 units of the same
//     generated code base, built in memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "analysis/CrossReferences.h"
#include "bench/CorpusModel.h"
#include "bench/CorpusModules.h"
#include "bench/UnitSourceWriter.h"
#include "platform/FileRoutines.h"
#include "ui/find/FindBar.h"
#include "ui/graph/GraphPanels.h"
#include "ui/tree/ResultTree.h"
#include "ui/window/MainForm.h"

namespace pasdeps::bench {
namespace {

constexpr std::size_t kUnits = 50'000;
constexpr std::size_t kNamesPerClause = 8;
constexpr std::uint64_t kSeed = 1;

CorpusParameters Parameters() {
    CorpusParameters parameters;
    parameters.unitCount = kUnits;
    parameters.namesPerClause = kNamesPerClause;
    parameters.seed = kSeed;
    return parameters;
}

// The generated folder, written once and kept between runs.
std::string CorpusFolder() {
    if (const char* given = std::getenv("PASDEPS_UI_BENCH_FOLDER")) return given;
    const char* kept = std::getenv("PASDEPS_CORPUS_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(kept != nullptr ? kept : "/tmp/pasdeps-corpus") /
        "window-units-50000-k8-s1";
    if (!std::filesystem::exists(folder / "complete")) {
        std::filesystem::remove_all(folder);
        WriteCorpus(folder / "src", GenerateCorpusModel(Parameters()), kSeed);
        std::ofstream(folder / "complete") << "written by pasdeps-ui-bench\n";
    }
    return (folder / "src").string();
}

// How the graph panels stand during the measured time.
enum PanelsCase { kPanelsHidden, kPanelsShown, kPanelsShownAfter };
const char* const kPanelsCaseNames[] = {"panels hidden", "both panels shown",
                                        "both panels shown after the analysis"};

GraphPanels& PanelsOf(TForm1& form) {
    return *form.findChild<GraphPanels*>(QStringLiteral("GraphPanels"));
}

void ShowPanels(TForm1& form) {
    PanelsOf(form).CyclesDock()->show();
    PanelsOf(form).GraphDock()->show();
}

// Analyses the folder in the window, shown offscreen, and records the longest
// time between two turns of its event loop, from the start of the analysis
// until a quarter second after the tree is shown (its painting and the
// release of the analysis result on the run's thread fall into that time).
// With the panels shown after the analysis, they are shown at that point and
// the measure goes on for another half second.
void BM_AnalysisLongestEventLoopGap_Generated50k(benchmark::State& state) {
    const auto panels = static_cast<PanelsCase>(state.range(0));
    const std::string folder = CorpusFolder();
    int errors = 0;
    TFormServices services;
    services.showMessageBox = [&errors](QWidget*, const MessageBoxContent&) { ++errors; };
    TForm1 form(services);
    form.show();
    if (panels == kPanelsShown) ShowPanels(form);
    QApplication::processEvents();

    double longestGapMs = 0;
    double analysisMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        QEventLoop loop;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        qint64 lastTurn = 0;
        qint64 longestGap = 0;
        qint64 shownAt = -1;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - lastTurn);
            lastTurn = now;
            if (shownAt < 0 && !form.AnalysisRunning()) {
                shownAt = now;
                if (panels == kPanelsShownAfter) ShowPanels(form);
            }
            const qint64 after = panels == kPanelsShownAfter ? 750'000'000 : 250'000'000;
            if (shownAt >= 0 && now - shownAt > after) loop.quit();
        });
        // Hidden before the measure starts: a tick while they are hidden would
        // see no analysis running yet, take the tree for shown and show the
        // panels again before the analysis has begun.
        if (panels == kPanelsShownAfter) {
            PanelsOf(form).CyclesDock()->hide();
            PanelsOf(form).GraphDock()->hide();
            QApplication::processEvents();
        }
        clock.start();
        tick.start();
        form.OpenFolder(folder);
        loop.exec();
        longestGapMs = std::max(longestGapMs, static_cast<double>(longestGap) / 1e6);
        analysisMs = static_cast<double>(shownAt) / 1e6;
    }
    state.counters["longest_gap_ms"] = longestGapMs;
    state.counters["analysis_ms"] = analysisMs;
    state.counters["units"] =
        static_cast<double>(form.TreeView1->Model().ChildCount(ResultTreeModel::kRoot));
    state.counters["errors"] = errors;
    state.SetLabel(kPanelsCaseNames[panels]);
}

// One keystroke: search the units for the text, select the first match and
// scroll to it, with the tree and the bar shown.
void BM_FindKeystroke_Generated50k(benchmark::State& state) {
    static const char* const kTexts[] = {"e", "engine3", "Engine32837", "zzz"};
    const QString text = QString::fromLatin1(kTexts[state.range(0)]);
    auto modules = ModulesFromCorpus(GenerateCorpusModel(Parameters()));
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    QWidget window;
    auto* column = new QVBoxLayout(&window);  // owned by the window
    auto* tree = new ResultTreeView(&window);
    auto* bar = new FindBar(tree, &window);
    column->addWidget(tree);
    column->addWidget(bar);
    window.resize(465, 441);
    ViewModulesList(modules.get(), tree);
    modules.reset();
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        bar->Search(text);
        // The view lays itself out again for the new current row.
        QApplication::processEvents();
    }
    state.SetLabel(kTexts[state.range(0)]);
    state.counters["matches"] = static_cast<double>(bar->MatchCount());
}

BENCHMARK(BM_AnalysisLongestEventLoopGap_Generated50k)
    ->DenseRange(kPanelsHidden, kPanelsShownAfter)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_FindKeystroke_Generated50k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasdeps::bench
