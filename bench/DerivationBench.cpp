// Cost of the cross-reference derivation over generated module lists: the
// indexed passes at sizes up to a large code base, and the plain quadratic
// search at small sizes for contrast.
#include <benchmark/benchmark.h>

#include "analysis/CrossReferences.h"
#include "bench/CorpusModel.h"
#include "bench/CorpusModules.h"
#include "bench/PlainDerivation.h"

namespace pasdeps::bench {
namespace {

constexpr std::size_t kNamesPerClause = 8;
constexpr std::uint64_t kSeed = 1;

std::unique_ptr<TModuleList> GeneratedModules(benchmark::State& state) {
    CorpusParameters parameters;
    parameters.unitCount = static_cast<std::size_t>(state.range(0));
    parameters.namesPerClause = kNamesPerClause;
    parameters.seed = kSeed;
    return ModulesFromCorpus(GenerateCorpusModel(parameters));
}

void ClearGroups(TModuleList& modules) {
    for (const auto& module : modules) module->Groups.Clear();
}

std::int64_t GroupEntries(const TModuleList& modules) {
    std::int64_t entries = 0;
    for (const auto& module : modules)
        for (const auto& group : module->Groups) entries += group->Count();
    return entries;
}

// Units per second, and the size of what was built, for the record.
void Report(benchmark::State& state, const TModuleList& modules) {
    state.SetItemsProcessed(state.iterations() * modules.Count());
    state.counters["entries"] = static_cast<double>(GroupEntries(modules));
}

void BM_BuildUsedByGroups(benchmark::State& state) {
    auto modules = GeneratedModules(state);
    for (auto _ : state) {
        BuildUsedByGroups(modules.get());
        state.PauseTiming();
        ClearGroups(*modules);
        state.ResumeTiming();
    }
    BuildUsedByGroups(modules.get());
    Report(state, *modules);
}

void BM_BuildBidirectionGroups(benchmark::State& state) {
    auto modules = GeneratedModules(state);
    for (auto _ : state) {
        state.PauseTiming();
        ClearGroups(*modules);
        BuildUsedByGroups(modules.get());
        state.ResumeTiming();
        BuildBidirectionGroups(modules.get());
    }
    Report(state, *modules);
}

// Both passes as the analysis runs them, the groups' release included.
void BM_Derivation(benchmark::State& state) {
    auto modules = GeneratedModules(state);
    for (auto _ : state) {
        BuildUsedByGroups(modules.get());
        BuildBidirectionGroups(modules.get());
        ClearGroups(*modules);
    }
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    Report(state, *modules);
}

// The plain search over the same lists; it also checks once that the indexed
// passes give the same groups, so that the contrast compares like with like.
void BM_PlainDerivation(benchmark::State& state) {
    auto modules = GeneratedModules(state);
    for (auto _ : state) {
        PlainBuildUsedByGroups(modules.get());
        PlainBuildBidirectionGroups(modules.get());
        ClearGroups(*modules);
    }
    PlainBuildUsedByGroups(modules.get());
    PlainBuildBidirectionGroups(modules.get());
    auto indexed = GeneratedModules(state);
    BuildUsedByGroups(indexed.get());
    BuildBidirectionGroups(indexed.get());
    if (!SameGroups(*modules, *indexed)) state.SkipWithError("indexed and plain groups differ");
    Report(state, *modules);
}

BENCHMARK(BM_BuildUsedByGroups)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBidirectionGroups)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Derivation)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDerivation)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasdeps::bench
