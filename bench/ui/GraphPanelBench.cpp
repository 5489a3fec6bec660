// The window thread's share of a new centre in the "Граф" panel, offscreen:
// the graph of the generated 50,000-unit code base built in memory, the
// panel shown at depth 3, and the centre switched between the two most used
// units. Counted per switch, as means over the iterations:
//   - show_unit_ms: how long the panel's ShowUnit holds the window's thread,
//     and show_unit_cpu_ms the processor time it takes (on a busy machine
//     the wall time also counts other threads run meanwhile);
//   - window_cpu_ms: the window thread's processor time from the switch
//     until the new picture is shown (the call, the answer's drawing);
//   - until_shown_ms: the wall time from the switch until it is shown.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraphBuilder.h"
#include "bench/CorpusModel.h"
#include "bench/CorpusModules.h"
#include "ui/graph/GraphPanel.h"

namespace pasdeps::bench {
namespace {

constexpr std::size_t kUnits = 50'000;

std::shared_ptr<const GraphFindings> CorpusFindings() {
    CorpusParameters parameters;
    parameters.unitCount = kUnits;
    parameters.namesPerClause = 8;
    parameters.seed = 1;
    CorpusSources read = SourcesFromCorpus(GenerateCorpusModel(parameters));
    return FindGraphFindings(
        std::make_shared<const UnitGraphAnalysis>(BuildUnitGraph(read.sources, read.paths, {})));
}

// The files of the `count` modules with the most users.
std::vector<std::string> MostUsed(const UnitGraph& graph, std::size_t count) {
    std::vector<std::size_t> users(graph.nodes.size(), 0);
    for (const GraphEdge& edge : graph.edges) ++users[edge.to];
    std::vector<NodeId> modules(graph.moduleCount);
    for (NodeId node = 0; node < modules.size(); ++node) modules[node] = node;
    std::partial_sort(modules.begin(), modules.begin() + count, modules.end(),
                      [&](NodeId a, NodeId b) { return users[a] > users[b]; });
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < count; ++i) paths.push_back(graph.nodes[modules[i]].path);
    return paths;
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_GraphPanelNewCentre_Generated50k(benchmark::State& state) {
    const std::shared_ptr<const GraphFindings> findings = CorpusFindings();
    const std::vector<std::string> centres = MostUsed(findings->Graph(), 2);
    GraphPanel panel;
    panel.resize(600, 500);
    panel.show();
    panel.SetFindings(findings);
    panel.SetDepth(3);
    bool shown = false;
    QEventLoop wait;
    QObject::connect(&panel, &GraphPanel::LayoutShown, &wait, [&] {
        shown = true;
        wait.quit();
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &wait, &QEventLoop::quit);
    double showUnitMs = 0, showUnitCpuMs = 0, windowCpuMs = 0, untilShownMs = 0;
    std::size_t switches = 0, failures = 0;
    for (auto _ : state) {
        shown = false;
        const double cpuBefore = ThreadCpuMs();
        QElapsedTimer clock;
        clock.start();
        panel.ShowUnit(centres[switches % centres.size()]);
        showUnitMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        showUnitCpuMs += ThreadCpuMs() - cpuBefore;
        if (!shown) {
            giveUp.start(30'000);
            wait.exec();
        }
        if (!shown) ++failures;
        untilShownMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        windowCpuMs += ThreadCpuMs() - cpuBefore;
        ++switches;
    }
    const auto mean = [&](double total) { return total / static_cast<double>(switches); };
    state.counters["show_unit_ms"] = mean(showUnitMs);
    state.counters["show_unit_cpu_ms"] = mean(showUnitCpuMs);
    state.counters["window_cpu_ms"] = mean(windowCpuMs);
    state.counters["until_shown_ms"] = mean(untilShownMs);
    state.counters["nodes"] = static_cast<double>(panel.Picture().nodes.size());
    state.counters["failures"] = static_cast<double>(failures);
}

BENCHMARK(BM_GraphPanelNewCentre_Generated50k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace
}  // namespace pasdeps::bench
