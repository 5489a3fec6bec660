#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/UnitGraph.h"

namespace pasdeps::testing {

// A unit graph written by hand: modules first (each with a file "NAME.pas"
// unless it is external), edges in any order; they are grouped by their
// first end as the graph requires, keeping the given order within a module.
struct GraphSpec {
    std::vector<std::string> modules;
    std::vector<std::string> externals;
    std::vector<GraphEdge> edges;
};

inline UnitGraph MakeGraph(const GraphSpec& spec) {
    UnitGraph graph;
    for (const std::string& name : spec.modules)
        graph.nodes.push_back({name, ModuleKind::Unit, "/src/" + name + ".pas"});
    graph.moduleCount = graph.nodes.size();
    for (const std::string& name : spec.externals)
        graph.nodes.push_back({name, ModuleKind::External, {}});
    graph.edges = spec.edges;
    std::stable_sort(graph.edges.begin(), graph.edges.end(),
                     [](const GraphEdge& a, const GraphEdge& b) { return a.from < b.from; });
    graph.edgeStart.assign(graph.nodes.size() + 1, 0);
    for (const GraphEdge& edge : graph.edges) ++graph.edgeStart[edge.from + 1];
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        graph.edgeStart[n + 1] += graph.edgeStart[n];
    return graph;
}

inline std::shared_ptr<const UnitGraphAnalysis> MakeAnalysis(const GraphSpec& spec) {
    auto analysis = std::make_shared<UnitGraphAnalysis>();
    analysis->graph = MakeGraph(spec);
    return analysis;
}

// Short names for the edges of a spec.
inline GraphEdge Uses(NodeId from, NodeId to) { return {from, to, UsesSection::Interface}; }
inline GraphEdge UsesInImplementation(NodeId from, NodeId to) {
    return {from, to, UsesSection::Implementation};
}

// Fetches every row below `parent` as a view scrolled to the end would.
inline void FetchAll(QAbstractItemModel& model, const QModelIndex& parent) {
    while (model.canFetchMore(parent)) model.fetchMore(parent);
}

// Every row below `parent`, fetched, as "text | second column", children
// indented by two blanks a level.
inline void AppendRows(QAbstractItemModel& model, const QModelIndex& parent, int depth,
                       std::vector<QString>& rows) {
    FetchAll(model, parent);
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text = QString(depth * 2, u' ') + index.data().toString();
        if (model.columnCount(parent) > 1)
            text += " | " + index.siblingAtColumn(1).data().toString();
        rows.push_back(text);
        AppendRows(model, index, depth + 1, rows);
    }
}

inline std::vector<QString> Rows(QAbstractItemModel& model) {
    std::vector<QString> rows;
    AppendRows(model, {}, 0, rows);
    return rows;
}

}  // namespace pasdeps::testing
