/*
 * Turns the sources read into a graph in two passes over the same order. The first creates a node
 * for each module and indexes them, so that the second can link a uses entry to a unit that comes
 * later in the scan. The second pass records warnings and edges and appends external nodes as
 * unknown names turn up. Edge offsets are completed and externals indexed only at the end, when
 * the node count is final.
 */
#include "analysis/UnitGraphBuilder.h"

#include "analysis/UnitNameIndex.h"

namespace pasdeps {

namespace {

std::string DuplicateWarning(const GraphNode& used, const GraphNode& duplicate) {
    return "warning: unit " + used.name + " is defined twice: " + used.path + ", " +
           duplicate.path + "; " + used.path + " is used";
}

// Adds the module's edges, unique per (target, section), in clause order.
class EdgeCollector {
public:
    explicit EdgeCollector(UnitGraph& graph) : graph_(graph) {}

    void Add(NodeId from, NodeId to, UsesSection section) {
        // Each target owns three consecutive slots, one per section: target 4 with Implementation
        // (1) gives 4 * 3 + 1 = 13.
        const std::size_t slot =
            static_cast<std::size_t>(to) * kSections + static_cast<std::size_t>(section);
        if (slot >= lastFrom_.size()) lastFrom_.resize((slot + 1) * 2, kNone);
        // Remembering only the last module is enough because the builder adds all edges of one
        // module in a single run. A new `from` differs from what is stored, so nothing needs
        // clearing between modules.
        if (lastFrom_[slot] == from) return;
        lastFrom_[slot] = from;
        graph_.edges.push_back({from, to, section});
    }

private:
    static constexpr std::size_t kSections = 3;
    static constexpr NodeId kNone = static_cast<NodeId>(-1);
    UnitGraph& graph_;
    std::vector<NodeId> lastFrom_;  // per (target, section): the last module that added it
};

}  // namespace

UnitGraphAnalysis BuildUnitGraph(const std::vector<ModuleSource>& sources, const TStringList& paths,
                                 std::vector<std::string> scopeNames,
                                 const AnalysisProgress* progress) {
    UnitGraphAnalysis analysis;
    UnitGraph& graph = analysis.graph;
    graph.scopeNames = std::move(scopeNames);

    // Skipped sources keep 0 here, which is also a valid node; the second loop passes over them
    // before reading it.
    std::vector<NodeId> nodeOfSource(sources.size(), 0);
    graph.nodes.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ThrowIfCancelled(progress);
        const ModuleSource& source = sources[i];
        if (!source.kind) {
            ++analysis.skippedFiles;
            continue;
        }
        nodeOfSource[i] = static_cast<NodeId>(graph.nodes.size());
        graph.nodes.push_back({source.name, *source.kind, paths[static_cast<int>(i)]});
    }
    graph.moduleCount = graph.nodes.size();
    graph.IndexNames();

    std::size_t entries = 0;
    // An upper bound, since repeated entries add no edge.
    for (const ModuleSource& source : sources) entries += source.uses.size();
    graph.edges.reserve(entries);
    // Kept apart from the graph's own index of externals, which is filled only after the loop.
    // Lookup ignores case, so "Windows" and later "windows" share one node with the first
    // spelling.
    UnitNameIndex externals;
    EdgeCollector edges(graph);
    graph.edgeStart.reserve(graph.moduleCount + 1);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        ThrowIfCancelled(progress);
        const ModuleSource& source = sources[i];
        if (!source.kind) continue;
        const NodeId from = nodeOfSource[i];
        // Taken before this module adds anything, so it marks where its edges begin.
        graph.edgeStart.push_back(graph.edges.size());
        if (*source.kind == ModuleKind::Unit) {
            // Every unit was indexed above, so a result is certain, and its own name is tried
            // before any scope prefix.
            const NodeId first = *graph.ResolveUnit(source.name);
            if (first != from) {
                // The size before the push is the index the warning line gets next.
                analysis.duplicates.push_back({first, from, analysis.warnings.size()});
                analysis.warnings.push_back(
                    DuplicateWarning(graph.nodes[first], graph.nodes[from]));
            }
        }
        for (const ClauseError& error : source.clauseErrors) {
            analysis.warnings.push_back(ClauseWarning(graph.nodes[from].path, error));
        }
        for (const std::string& warning : source.readingWarnings)
            analysis.warnings.push_back(warning);
        analysis.unknownConditions += source.unknownConditions;
        for (const UsesEntry& entry : source.uses) {
            NodeId to = 0;
            if (const auto unit = graph.ResolveUnit(entry.name)) {
                to = *unit;
            } else if (const auto external = externals.Find(entry.name)) {
                to = *external;
            } else {
                to = static_cast<NodeId>(graph.nodes.size());
                externals.Add(entry.name, to);
                graph.nodes.push_back({entry.name, ModuleKind::External, {}});
            }
            edges.Add(from, to, entry.section);
        }
    }
    // Externals have no outgoing edges, so their ranges are empty. With 2 modules, 3 externals and
    // 5 edges, the two starts are followed by four entries of 5, the last being the end mark.
    graph.edgeStart.resize(graph.nodes.size() + 1, graph.edges.size());
    graph.IndexNames(graph.moduleCount);  // the externals
    return analysis;
}

}  // namespace pasdeps
