#pragma once

#include <string>
#include <vector>

#include "analysis/ModuleSource.h"
#include "analysis/UnitGraph.h"
#include "platform/StringList.h"

namespace pasdeps {

// Builds the graph from every file read, in scan order (`sources[i]` read
// from `paths[i]`), with the warnings of each file in that order: a unit
// defined before, then its clause's grammar error. Time and memory grow with
// the number of files and clause entries, not faster. Raises
// AnalysisCancelled, checked per file, when `progress` asks for it.
UnitGraphAnalysis BuildUnitGraph(const std::vector<ModuleSource>& sources, const TStringList& paths,
                                 std::vector<std::string> scopeNames,
                                 const AnalysisProgress* progress = nullptr);

}  // namespace pasdeps
