#pragma once

#include <cstddef>
#include <vector>

#include "analysis/UnitGraph.h"

namespace pasdeps::reports {

// What a picture of the whole graph shows. Node ids in every format are the
// graph's node numbers, also when externals are left out, so that the same
// node keeps its id between exports.
struct GraphReportOptions {
    bool withExternals = true;
    // A part of the graph (a unit's surroundings): a flag per node and per
    // edge of the graph. Empty shows every node, or every edge between
    // shown nodes.
    std::vector<bool> nodes;
    std::vector<bool> edges;
};

inline bool IsShown(const UnitGraph& graph, NodeId node, const GraphReportOptions& options) {
    return (options.withExternals || graph.IsModule(node)) &&
           (options.nodes.empty() || options.nodes[node]);
}

// Edge number `edge` of the graph.
inline bool IsEdgeShown(const UnitGraph& graph, std::size_t edge,
                        const GraphReportOptions& options) {
    const GraphEdge& shown = graph.edges[edge];
    return IsShown(graph, shown.from, options) && IsShown(graph, shown.to, options) &&
           (options.edges.empty() || options.edges[edge]);
}

}  // namespace pasdeps::reports
