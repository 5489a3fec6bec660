/*
 * Writes a unit graph as JSON in two passes, nodes and then edges, with the same options filtering
 * both. An edge is shown only if both its ends are, so the ids it names also stand in the node
 * list. Ids are node numbers, so leaving nodes out makes gaps: hiding node 1 of three leaves 0 and
 * 2.
 */
#include "reports/GraphJsonReport.h"

#include <string>

#include "reports/JsonReport.h"

namespace pasdeps::reports {

void WriteGraphJson(std::string_view folder, const UnitGraph& graph,
                    const GraphReportOptions& options, OutputBuffer& out) {
    out.Append("{\"folder\":");
    AppendJsonString(folder, out);
    out.Append(",\"nodes\":[");
    // Commas depend on what has been written, not on the index, since node 0 may be skipped.
    bool first = true;
    for (NodeId node = 0; node < graph.nodes.size(); ++node) {
        if (!IsShown(graph, node, options)) continue;
        const GraphNode& shown = graph.nodes[node];
        out.Append(first ? "\n{\"id\":" : ",\n{\"id\":");
        first = false;
        out.Append(std::to_string(node));
        out.Append(",\"name\":");
        AppendJsonString(shown.name, out);
        out.Append(",\"kind\":");
        AppendJsonString(KindName(shown.kind), out);
        out.Append(",\"path\":");
        if (graph.IsModule(node)) {
            AppendJsonString(shown.path, out);
        } else {
            out.Append("null");
        }
        out.Append('}');
    }
    out.Append("\n],\"edges\":[");
    first = true;
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        if (!IsEdgeShown(graph, i, options)) continue;
        const GraphEdge& edge = graph.edges[i];
        out.Append(first ? "\n{\"from\":" : ",\n{\"from\":");
        first = false;
        out.Append(std::to_string(edge.from));
        out.Append(",\"to\":");
        out.Append(std::to_string(edge.to));
        out.Append(",\"section\":");
        AppendJsonString(SectionName(edge.section), out);
        out.Append('}');
    }
    out.Append("\n]}\n");
}

}  // namespace pasdeps::reports
