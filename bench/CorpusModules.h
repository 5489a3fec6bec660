#pragma once

#include <memory>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "bench/CorpusModel.h"

namespace pasdeps::bench {

// The module list the analysis would give for the generated units, built in
// memory without files: one module per unit with its two clauses, no groups.
std::unique_ptr<TModuleList> ModulesFromCorpus(const std::vector<UnitSpec>& units);

}  // namespace pasdeps::bench
