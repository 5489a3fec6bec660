#pragma once

#include "analysis/UnitGraph.h"

namespace pasdeps::reports {

// What a picture of the whole graph shows. Node ids in every format are the
// graph's node numbers, also when externals are left out, so that the same
// node keeps its id between exports.
struct GraphReportOptions {
    bool withExternals = true;
};

inline bool IsShown(const UnitGraph& graph, NodeId node, const GraphReportOptions& options) {
    return options.withExternals || graph.IsModule(node);
}

inline bool IsShown(const UnitGraph& graph, const GraphEdge& edge,
                    const GraphReportOptions& options) {
    return IsShown(graph, edge.from, options) && IsShown(graph, edge.to, options);
}

}  // namespace pasdeps::reports
