// Cost of building the unit graph from sources already read, and of its
// queries, on generated code bases and on one long chain of units.
#include <benchmark/benchmark.h>

#include <map>

#include "analysis/GraphQueries.h"
#include "analysis/UnitGraphBuilder.h"
#include "bench/CorpusModel.h"
#include "bench/CorpusModules.h"

namespace pasdeps::bench {
namespace {

// What reading the generated files would give, made in memory.
CorpusSources SourcesOfCorpus(std::size_t unitCount) {
    // Only the size varies between benchmarks; parameters not set here keep their defaults.
    CorpusParameters parameters;
    parameters.unitCount = unitCount;
    parameters.namesPerClause = 8;
    return SourcesFromCorpus(GenerateCorpusModel(parameters));
}

// Builds the sources for each size once and keeps them until the program ends, so benchmarks of
// the same size share them. A std::map never moves its elements, so a returned reference stays
// valid when another size is added later.
const CorpusSources& Corpus(std::size_t unitCount) {
    static std::map<std::size_t, CorpusSources> corpora;
    auto found = corpora.find(unitCount);
    if (found == corpora.end())
        found = corpora.emplace(unitCount, SourcesOfCorpus(unitCount)).first;
    return found->second;
}

// The sources are fetched before the loop, so generating them is not timed. Destroying each
// analysis is, since it goes out of scope inside the loop. Items are units: 3 iterations over
// 10000 units count as 30000.
void BM_BuildUnitGraph(benchmark::State& state) {
    const CorpusSources& corpus = Corpus(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        UnitGraphAnalysis analysis = BuildUnitGraph(corpus.sources, corpus.paths, {});
        benchmark::DoNotOptimize(analysis.graph.edges.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildUnitGraph)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The graph is built once, outside the loop, so the time is that of the search alone.
void BM_FindCycles(benchmark::State& state) {
    const CorpusSources& corpus = Corpus(static_cast<std::size_t>(state.range(0)));
    const UnitGraph graph = BuildUnitGraph(corpus.sources, corpus.paths, {}).graph;
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<UnitCycle> cycles = FindCycles(graph, false);
        found = cycles.size();
        benchmark::DoNotOptimize(cycles.data());
    }
    // Holds the number from the last pass, as found is overwritten each time; it shows what the
    // timed search had to report.
    state.counters["cycles"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindCycles)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Times the four queries together, so the result is their sum and a slowdown in one of them shows
// only as part of it.
void BM_OtherQueries(benchmark::State& state) {
    const CorpusSources& corpus = Corpus(static_cast<std::size_t>(state.range(0)));
    const UnitGraph graph = BuildUnitGraph(corpus.sources, corpus.paths, {}).graph;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EdgesInCycles(graph).size());
        benchmark::DoNotOptimize(UnusedUnits(graph).size());
        benchmark::DoNotOptimize(ExternalNames(graph).size());
        // The cast takes module nodes to be numbered from 0 to moduleCount - 1, so this asks for
        // the chain from the first module to the last.
        benchmark::DoNotOptimize(WhyChain(graph, 0, static_cast<NodeId>(graph.moduleCount - 1)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OtherQueries)->Arg(50000)->Unit(benchmark::kMillisecond);

// U0 -> U1 -> ... -> U(n-1) -> U0: one component as deep as the graph.
UnitGraph Chain(std::size_t count) {
    UnitGraph graph;
    for (std::size_t i = 0; i < count; ++i) {
        // Appended rather than concatenated: g++ 12 warns falsely (-Wrestrict)
        // about "U" + std::to_string(i) in optimised builds.
        std::string name = "U";
        name += std::to_string(i);
        graph.nodes.push_back({name, ModuleKind::Unit, name + ".pas"});
        // The modulo turns the last edge back to node 0. With count 3 the edges are 0->1, 1->2 and
        // 2->0.
        graph.edges.push_back(
            {static_cast<NodeId>(i), static_cast<NodeId>((i + 1) % count), UsesSection::Interface});
        // Node i's edges run from edgeStart[i] up to edgeStart[i + 1]. Each node has just one, at
        // index i, so the start is i as well.
        graph.edgeStart.push_back(i);
    }
    // The closing entry gives the last node an end for its range: with count 3, edgeStart is 0, 1,
    // 2, 3.
    graph.edgeStart.push_back(count);
    graph.moduleCount = count;
    // Done after the loop, when the nodes and their names are complete.
    graph.IndexNames();
    return graph;
}

void BM_ChainQueries(benchmark::State& state) {
    const UnitGraph graph = Chain(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const std::vector<UnitCycle> cycles = FindCycles(graph, false);
        if (cycles.size() != 2 || cycles[0].path.size() != graph.nodes.size() + 1) {
            state.SkipWithError("the chain is not one cycle");
            break;
        }
        // Each node has a single edge to the next, so the only way from node 0 to the last one
        // passes through every node: 99999 edges for 100000 units.
        benchmark::DoNotOptimize(WhyChain(graph, 0, static_cast<NodeId>(graph.nodes.size() - 1)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainQueries)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasdeps::bench
