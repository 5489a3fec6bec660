#pragma once

#include <cstddef>

#include "analysis/AnalysisObjects.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Writes the result tree as text, one line per node: two blanks per level
// (units at level 0), the node's text bytes unchanged, " (open)" on the nodes
// the window opens, and a line feed. Node order: unit; "Interface" and its
// names; "Implimentation" and its names; each group's caption and entries.
void WriteTreeReport(const TModuleList& modules, OutputBuffer& out);

// The same for the units [first, last) of the list only.
void WriteTreeReportUnits(const TModuleList& modules, std::size_t first, std::size_t last,
                          OutputBuffer& out);

}  // namespace pasdeps::reports
