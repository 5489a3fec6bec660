/*
 * Writes the answers to graph queries (cycles, unused units, external names, dependency chains) as
 * text or JSON. The results carry node numbers that the writers look up in the graph, so it must
 * be the graph those numbers belong to. The JSON writers share a frame: open the list, start each
 * entry on a line of its own, close the list. The text writers have no frame, so an empty result
 * gives no output.
 */
#include "reports/QueryReports.h"

#include <string>
#include <unordered_map>

#include "analysis/AsciiCase.h"
#include "reports/JsonReport.h"

namespace pasdeps::reports {

namespace {

// Indexes graph.nodes without a check, so the ids must be valid for `graph`.
void AppendNames(const UnitGraph& graph, const std::vector<NodeId>& nodes,
                 std::string_view separator, OutputBuffer& out) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) out.Append(separator);
        out.Append(graph.nodes[nodes[i]].name);
    }
}

// Keeps the order of `nodes`; an empty list gives [].
void AppendJsonNames(const UnitGraph& graph, const std::vector<NodeId>& nodes, OutputBuffer& out) {
    out.Append('[');
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i > 0) out.Append(',');
        AppendJsonString(graph.nodes[nodes[i]].name, out);
    }
    out.Append(']');
}

// Opens a document {"folder": F, "KEY": [ whose entries each start a line.
void OpenJsonList(std::string_view folder, std::string_view key, OutputBuffer& out) {
    // `key` goes in unescaped, so it has to be a plain literal such as "cycles". The list stays
    // open until CloseJsonList is called.
    out.Append("{\"folder\":");
    AppendJsonString(folder, out);
    out.Append(",\"");
    out.Append(key);
    out.Append("\":[");
}

void StartJsonEntry(bool first, OutputBuffer& out) { out.Append(first ? "\n" : ",\n"); }

// Closes the list and the document together. With no entries the brackets stand on two lines with
// nothing between them, which is still valid JSON.
void CloseJsonList(OutputBuffer& out) { out.Append("\n]}\n"); }

}  // namespace

// Two lines a cycle: members A and B of an interface cycle give "interface cycle: A, B", then
// comes the path, indented by two spaces and joined by arrows.
void WriteCyclesText(const UnitGraph& graph, const std::vector<UnitCycle>& cycles,
                     OutputBuffer& out) {
    for (const UnitCycle& cycle : cycles) {
        out.Append(cycle.kind == CycleKind::Interface ? "interface cycle: " : "cycle: ");
        AppendNames(graph, cycle.members, ", ", out);
        out.Append("\n  ");
        AppendNames(graph, cycle.path, " -> ", out);
        out.Append('\n');
    }
}

void WriteCyclesJson(std::string_view folder, const UnitGraph& graph,
                     const std::vector<UnitCycle>& cycles, OutputBuffer& out) {
    OpenJsonList(folder, "cycles", out);
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        StartJsonEntry(i == 0, out);
        out.Append("{\"kind\":");
        AppendJsonString(CycleKindName(cycles[i].kind), out);
        out.Append(",\"members\":");
        AppendJsonNames(graph, cycles[i].members, out);
        out.Append(",\"path\":");
        AppendJsonNames(graph, cycles[i].path, out);
        out.Append('}');
    }
    CloseJsonList(out);
}

void WriteUnusedText(const UnitGraph& graph, const std::vector<NodeId>& unused, OutputBuffer& out) {
    for (NodeId node : unused) {
        out.Append(graph.nodes[node].name);
        out.Append(" (");
        out.Append(graph.nodes[node].path);
        out.Append(")\n");
    }
}

void WriteUnusedJson(std::string_view folder, const UnitGraph& graph,
                     const std::vector<NodeId>& unused, OutputBuffer& out) {
    OpenJsonList(folder, "unused", out);
    for (std::size_t i = 0; i < unused.size(); ++i) {
        StartJsonEntry(i == 0, out);
        out.Append("{\"name\":");
        AppendJsonString(graph.nodes[unused[i]].name, out);
        out.Append(",\"path\":");
        AppendJsonString(graph.nodes[unused[i]].path, out);
        out.Append('}');
    }
    CloseJsonList(out);
}

void WriteExternalText(const UnitGraph& graph, const std::vector<ExternalName>& external,
                       OutputBuffer& out) {
    // Shared by all rounds but cleared in each; otherwise a unit that uses two externals would
    // count twice and be given its path needlessly.
    std::unordered_map<std::string, std::size_t> named;
    for (const ExternalName& name : external) {
        out.Append(graph.nodes[name.node].name);
        out.Append(": ");
        // Users that share a name (every form of a project is "frmmain") are
        // told apart by their files.
        named.clear();
        // Counted in full before any user is written, as the first one must already know of a
        // later namesake. Users Main, MAIN and Utils give main = 2 and utils = 1, so both mains
        // get their path and Utils does not.
        for (NodeId user : name.users) ++named[LowerAsciiCopy(graph.nodes[user].name)];
        for (std::size_t i = 0; i < name.users.size(); ++i) {
            const GraphNode& user = graph.nodes[name.users[i]];
            if (i > 0) out.Append(", ");
            out.Append(user.name);
            if (named[LowerAsciiCopy(user.name)] > 1) {
                out.Append(" (");
                out.Append(user.path);
                out.Append(')');
            }
        }
        out.Append('\n');
    }
}

// Each user carries its path here, so namesakes need no counting.
void WriteExternalJson(std::string_view folder, const UnitGraph& graph,
                       const std::vector<ExternalName>& external, OutputBuffer& out) {
    OpenJsonList(folder, "external", out);
    for (std::size_t i = 0; i < external.size(); ++i) {
        StartJsonEntry(i == 0, out);
        out.Append("{\"name\":");
        AppendJsonString(graph.nodes[external[i].node].name, out);
        out.Append(",\"users\":[");
        for (std::size_t u = 0; u < external[i].users.size(); ++u) {
            const GraphNode& user = graph.nodes[external[i].users[u]];
            out.Append(u == 0 ? "{\"name\":" : ",{\"name\":");
            AppendJsonString(user.name, out);
            out.Append(",\"path\":");
            AppendJsonString(user.path, out);
            out.Append('}');
        }
        out.Append("]}");
    }
    CloseJsonList(out);
}

void WriteWhyText(const UnitGraph& graph, const std::optional<std::vector<ChainStep>>& chain,
                  OutputBuffer& out) {
    // Without a chain there is no output at all, where the JSON form says null.
    if (!chain) return;
    for (const ChainStep& step : *chain) {
        out.Append(graph.nodes[step.node].name);
        // A step without a section is written as its name alone.
        if (step.section) {
            out.Append(" (");
            out.Append(SectionName(*step.section));
            out.Append(')');
        }
        out.Append('\n');
    }
}

void WriteWhyJson(std::string_view folder, const UnitGraph& graph,
                  const std::optional<std::vector<ChainStep>>& chain, OutputBuffer& out) {
    // Written by hand because OpenJsonList would put out the "[" before it is settled whether the
    // value is a list or null.
    out.Append("{\"folder\":");
    AppendJsonString(folder, out);
    // null means no chain, which a reader can tell from an empty list.
    if (!chain) {
        out.Append(",\"path\":null}\n");
        return;
    }
    out.Append(",\"path\":[");
    for (std::size_t i = 0; i < chain->size(); ++i) {
        const ChainStep& step = (*chain)[i];
        StartJsonEntry(i == 0, out);
        out.Append("{\"name\":");
        AppendJsonString(graph.nodes[step.node].name, out);
        out.Append(",\"section\":");
        if (step.section) {
            AppendJsonString(SectionName(*step.section), out);
        } else {
            out.Append("null");
        }
        out.Append('}');
    }
    // Fits the list opened by hand above, since that leaves the same two brackets open as
    // OpenJsonList does.
    CloseJsonList(out);
}

}  // namespace pasdeps::reports
