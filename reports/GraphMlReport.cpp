/*
 * Writes a unit graph as GraphML: a fixed header that declares the data keys, the shown nodes, the
 * shown edges, and a footer that closes what the header opened. Names, paths and other values pass
 * through one escaping routine on their way to the buffer, while tags and node ids are written as
 * they are.
 */
#include "reports/GraphMlReport.h"

#include <string>

#include "reports/Utf8Text.h"

namespace pasdeps::reports {

namespace {

// The key ids must match those passed to AppendData below, as a GraphML reader resolves data
// elements by them.
constexpr std::string_view kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
    " xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns"
    " http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
    "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
    "  <key id=\"kind\" for=\"node\" attr.name=\"kind\" attr.type=\"string\"/>\n"
    "  <key id=\"path\" for=\"node\" attr.name=\"path\" attr.type=\"string\"/>\n"
    "  <key id=\"section\" for=\"edge\" attr.name=\"section\" attr.type=\"string\"/>\n"
    "  <graph id=\"units\" edgedefault=\"directed\">\n";

constexpr std::string_view kFooter = "  </graph>\n</graphml>\n";

void AppendEscapedAscii(unsigned char c, OutputBuffer& out) {
    switch (c) {
        case '&':
            out.Append("&amp;");
            return;
        case '<':
            out.Append("&lt;");
            return;
        // Escaped as well because "]]>" may not stand in character data.
        case '>':
            out.Append("&gt;");
            return;
        case '"':
            out.Append("&quot;");
            return;
        case '\t':
        case '\n':
        case '\r':
            out.Append(static_cast<char>(c));
            return;
        default:
            break;
    }
    // Tab, LF and CR have returned above, so this catches the control characters XML 1.0 forbids;
    // 0x7F is allowed and goes through.
    if (c < 0x20) {
        out.Append(kReplacementCharacter);
        return;
    }
    out.Append(static_cast<char>(c));
}

// The quotes are included because the id serves as an attribute value; a letter and digits need no
// escaping.
void AppendNodeId(NodeId node, OutputBuffer& out) {
    out.Append("\"n");
    out.Append(std::to_string(node));
    out.Append('"');
}

// Only `value` is escaped; `key` is copied raw and has to be an id declared in kHeader.
void AppendData(std::string_view key, std::string_view value, OutputBuffer& out) {
    out.Append("<data key=\"");
    out.Append(key);
    out.Append("\">");
    AppendXmlText(value, out);
    out.Append("</data>");
}

}  // namespace

void AppendXmlText(std::string_view bytes, OutputBuffer& out) {
    // U+FFFE and U+FFFF are valid UTF-8 but no XML characters; they are the
    // only such sequences, so they are cut out before the UTF-8 pass.
    std::size_t start = 0;
    // Adding to i instead of subtracting from the size keeps inputs shorter than three bytes from
    // wrapping around. 0xEF is never a continuation byte in UTF-8, so a cut before it splits no
    // valid character.
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i) {
        if (bytes[i] == '\xEF' && bytes[i + 1] == '\xBF' &&
            (bytes[i + 2] == '\xBE' || bytes[i + 2] == '\xBF')) {
            // For "A", EF BF BE, "B" the match is at i = 1: "A" is written, then U+FFFD, `start`
            // becomes 4, and i goes to 3 so that the loop's ++i lands on "B".
            AppendAsValidUtf8(bytes.substr(start, i - start), out, AppendEscapedAscii);
            out.Append(kReplacementCharacter);
            start = i + 3;
            i += 2;
        }
    }
    // The rest: the whole input when nothing was cut, and possibly empty.
    AppendAsValidUtf8(bytes.substr(start), out, AppendEscapedAscii);
}

void WriteGraphMl(const UnitGraph& graph, const GraphReportOptions& options, OutputBuffer& out) {
    out.Append(kHeader);
    for (NodeId node = 0; node < graph.nodes.size(); ++node) {
        if (!IsShown(graph, node, options)) continue;
        const GraphNode& shown = graph.nodes[node];
        out.Append("    <node id=");
        AppendNodeId(node, out);
        out.Append('>');
        AppendData("label", shown.name, out);
        AppendData("kind", KindName(shown.kind), out);
        if (graph.IsModule(node)) AppendData("path", shown.path, out);
        out.Append("</node>\n");
    }
    for (std::size_t i = 0; i < graph.edges.size(); ++i) {
        if (!IsEdgeShown(graph, i, options)) continue;
        const GraphEdge& edge = graph.edges[i];
        out.Append("    <edge source=");
        AppendNodeId(edge.from, out);
        out.Append(" target=");
        AppendNodeId(edge.to, out);
        out.Append('>');
        AppendData("section", SectionName(edge.section), out);
        out.Append("</edge>\n");
    }
    out.Append(kFooter);
}

}  // namespace pasdeps::reports
