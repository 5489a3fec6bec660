/*
 * Gathers the findings of one graph into a single shared object that also holds the analysis, so
 * the node and edge numbers in it stay tied to their graph.
 */
#include "analysis/GraphFindings.h"

#include <utility>

namespace pasdeps {

std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis, const AnalysisProgress* progress) {
    if (!analysis) return nullptr;
    ThrowIfCancelled(progress);
    // Worked out in its own statement: as an argument beside std::move(analysis) it might run
    // after the pointer was emptied.
    std::vector<NodeId> unused = UnusedUnits(analysis->graph);
    return FindGraphFindings(std::move(analysis), std::move(unused), progress);
}

std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis, std::vector<NodeId> unused,
    const AnalysisProgress* progress) {
    if (!analysis) return nullptr;
    auto findings = std::make_shared<GraphFindings>();
    const UnitGraph& graph = analysis->graph;
    ThrowIfCancelled(progress);
    findings->cycles = FindCycles(graph, false);
    ThrowIfCancelled(progress);
    findings->unused = std::move(unused);
    findings->externals = ExternalNames(graph);
    ThrowIfCancelled(progress);
    findings->edgesInCycles = EdgesInCycles(graph);
    findings->moduleByPath.reserve(graph.moduleCount);
    for (NodeId node = 0; node < graph.moduleCount; ++node) {
        ThrowIfCancelled(progress);
        // emplace leaves an existing key alone, so a repeated path keeps its lowest node.
        findings->moduleByPath.emplace(graph.nodes[node].path, node);
    }
    findings->analysis = std::move(analysis);
    return findings;
}

}  // namespace pasdeps
