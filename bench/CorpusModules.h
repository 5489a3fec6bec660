#pragma once

#include <memory>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/ModuleSource.h"
#include "bench/CorpusModel.h"
#include "platform/StringList.h"

namespace pasdeps::bench {

// The module list the analysis would give for the generated units, built in
// memory without files: one module per unit with its two clauses, no groups.
std::unique_ptr<TModuleList> ModulesFromCorpus(const std::vector<UnitSpec>& units);

// What the unit graph's reading of the generated files would give, made in
// memory: each unit's source with its two clauses, and its path.
struct CorpusSources {
    std::vector<ModuleSource> sources;
    TStringList paths;
};
CorpusSources SourcesFromCorpus(const std::vector<UnitSpec>& units);

}  // namespace pasdeps::bench
