#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/GraphQueries.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

// What the graph panels show of one unit graph besides the graph itself,
// worked out once: for 50,000 units it takes tens of milliseconds, which the
// window's analysis spends on its own thread rather than on the window's.
struct GraphFindings {
    std::shared_ptr<const UnitGraphAnalysis> analysis;  // never null
    std::vector<UnitCycle> cycles;                      // FindCycles over all edges
    std::vector<NodeId> unused;                         // UnusedUnits
    std::vector<ExternalName> externals;                // ExternalNames
    std::vector<bool> edgesInCycles;                    // EdgesInCycles
    // Each module by its file; of two modules read from one file, the first.
    std::unordered_map<std::string, NodeId> moduleByPath;

    const UnitGraph& Graph() const noexcept { return analysis->graph; }
};

// The findings of `analysis`, or none without one. Safe on any thread while
// nothing changes the graph. Raises AnalysisCancelled, checked between the
// findings and per unit of the files' index, when `progress` asks for it.
std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis, const AnalysisProgress* progress = nullptr);
// The same with the unused units given: a program's, say, whose unused units
// are those it never loads rather than those nobody names.
std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis, std::vector<NodeId> unused,
    const AnalysisProgress* progress = nullptr);

}  // namespace pasdeps
