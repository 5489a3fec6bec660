#include "reports/GraphDotReport.h"

#include <string>

#include "analysis/GraphQueries.h"
#include "reports/Utf8Text.h"

namespace pasdeps::reports {

namespace {

// Graphviz's reader refuses a quoted string of 16,384 bytes or more; longer
// ones are written as "..." + "..." pieces, which it joins. Pieces stay a
// little below the limit, and a cut never splits an escape or a character.
constexpr std::size_t kDotPieceBytes = 16000;

// One character of a label as DOT needs it: a backslash starts Graphviz's
// label escapes (\n, \l, \N ...), so it is doubled to stay a backslash; a
// raw line break would split the label; bytes that are no valid UTF-8
// become U+FFFD.
std::string_view EscapedCharacter(std::string_view bytes, std::size_t at, std::size_t& length,
                                  char (&ascii)[2]) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    length = 1;
    if (c < 0x20 || c == 0x7F) return kReplacementCharacter;
    if (c == '"' || c == '\\') {
        ascii[0] = '\\';
        ascii[1] = static_cast<char>(c);
        return {ascii, 2};
    }
    if (c < 0x80) {
        ascii[0] = static_cast<char>(c);
        return {ascii, 1};
    }
    if (const std::size_t sequence = Utf8SequenceLength(bytes, at); sequence > 0) {
        length = sequence;
        return bytes.substr(at, sequence);
    }
    return kReplacementCharacter;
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
    std::size_t piece = 0;
    char ascii[2];
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 0;
        const std::string_view written = EscapedCharacter(bytes, i, length, ascii);
        if (piece + written.size() > kDotPieceBytes) {
            out.Append("\" + \"");
            piece = 0;
        }
        out.Append(written);
        piece += written.size();
        i += length;
    }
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
        if (!IsEdgeShown(graph, i, options)) continue;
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
