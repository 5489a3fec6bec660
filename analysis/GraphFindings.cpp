#include "analysis/GraphFindings.h"

#include <utility>

namespace pasdeps {

std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis) {
    if (!analysis) return nullptr;
    std::vector<NodeId> unused = UnusedUnits(analysis->graph);
    return FindGraphFindings(std::move(analysis), std::move(unused));
}

std::shared_ptr<const GraphFindings> FindGraphFindings(
    std::shared_ptr<const UnitGraphAnalysis> analysis, std::vector<NodeId> unused) {
    if (!analysis) return nullptr;
    auto findings = std::make_shared<GraphFindings>();
    const UnitGraph& graph = analysis->graph;
    findings->cycles = FindCycles(graph, false);
    findings->unused = std::move(unused);
    findings->externals = ExternalNames(graph);
    findings->edgesInCycles = EdgesInCycles(graph);
    findings->moduleByPath.reserve(graph.moduleCount);
    for (NodeId node = 0; node < graph.moduleCount; ++node)
        findings->moduleByPath.emplace(graph.nodes[node].path, node);
    findings->analysis = std::move(analysis);
    return findings;
}

}  // namespace pasdeps
