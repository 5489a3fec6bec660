#include "reports/GraphDotReport.h"

#include <string>

#include "analysis/GraphQueries.h"
#include "reports/Utf8Text.h"

namespace pasdeps::reports {

namespace {

void AppendEscapedAscii(unsigned char c, OutputBuffer& out) {
    // A backslash starts Graphviz's label escapes (\n, \l, \N ...), so it is
    // doubled to stay a backslash; a raw line break would split the label.
    if (c == '"' || c == '\\') out.Append('\\');
    if (c < 0x20 || c == 0x7F) {
        out.Append(kReplacementCharacter);
        return;
    }
    out.Append(static_cast<char>(c));
}

void AppendNodeId(NodeId node, OutputBuffer& out) {
    out.Append('n');
    out.Append(std::to_string(node));
}

std::string_view NodeStyle(ModuleKind kind) {
    switch (kind) {
        case ModuleKind::Unit:
            return "";
        case ModuleKind::Program:
        case ModuleKind::Library:
            return ", style=bold";
        case ModuleKind::External:
            return ", shape=ellipse, style=dashed";
    }
    return "";
}

}  // namespace

void AppendDotString(std::string_view bytes, OutputBuffer& out) {
    out.Append('"');
    AppendAsValidUtf8(bytes, out, AppendEscapedAscii);
    out.Append('"');
}

void WriteGraphDot(const UnitGraph& graph, const GraphReportOptions& options, OutputBuffer& out) {
    out.Append("digraph units {\n  node [shape=box];\n");
    for (NodeId node = 0; node < graph.nodes.size(); ++node) {
        if (!IsShown(graph, node, options)) continue;
        const GraphNode& shown = graph.nodes[node];
        out.Append("  ");
        AppendNodeId(node, out);
        out.Append(" [label=");
        AppendDotString(shown.name, out);
        out.Append(NodeStyle(shown.kind));
        out.Append("];\n");
    }
    const std::vector<bool> inCycle = EdgesInCycles(graph);
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        const GraphEdge& edge = graph.edges[i];
        if (!IsShown(graph, edge, options)) continue;
        out.Append("  ");
        AppendNodeId(edge.from, out);
        out.Append(" -> ");
        AppendNodeId(edge.to, out);
        const bool dashed = edge.section == UsesSection::Implementation;
        if (dashed && inCycle[i]) {
            out.Append(" [style=dashed, color=red]");
        } else if (dashed) {
            out.Append(" [style=dashed]");
        } else if (inCycle[i]) {
            out.Append(" [color=red]");
        }
        out.Append(";\n");
    }
    out.Append("}\n");
}

}  // namespace pasdeps::reports
