#pragma once

// Unit graphs for tests: built from source texts through the real reader and
// builder, or by hand from numbered units and edges.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "analysis/ModuleSource.h"
#include "analysis/UnitGraphBuilder.h"

namespace pasdeps::testing {

struct SourceText {
    std::string path;
    std::string text;
};

inline UnitGraphAnalysis GraphFromTexts(const std::vector<SourceText>& files,
                                        std::vector<std::string> scopeNames = {}) {
    PascalLexer lexer;
    std::vector<ModuleSource> sources;
    TStringList paths;
    for (const SourceText& file : files) {
        MemoryByteSource bytes(file.text, file.path);
        sources.push_back(ReadModuleSource(bytes, lexer));
        paths.Add(file.path);
    }
    return BuildUnitGraph(sources, paths, std::move(scopeNames));
}

// Units U0 .. U(count-1) and the given edges, kept in the order given within
// each unit, duplicates dropped as the builder drops them.
inline UnitGraph GraphByHand(std::size_t count, std::vector<GraphEdge> edges) {
    UnitGraph graph;
    for (std::size_t i = 0; i < count; ++i) {
        // Appended rather than concatenated: g++ 12 warns falsely (-Wrestrict)
        // about "U" + std::to_string(i) in optimised builds.
        std::string name = "U";
        name += std::to_string(i);
        graph.nodes.push_back({name, ModuleKind::Unit, name + ".pas"});
    }
    graph.moduleCount = count;
    std::stable_sort(edges.begin(), edges.end(),
                     [](const GraphEdge& a, const GraphEdge& b) { return a.from < b.from; });
    std::size_t groupStart = 0;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (i == 0 || edges[i].from != edges[i - 1].from) groupStart = graph.edges.size();
        const auto same = [&](const GraphEdge& e) {
            return e.to == edges[i].to && e.section == edges[i].section;
        };
        const auto group = graph.edges.begin() + static_cast<std::ptrdiff_t>(groupStart);
        if (std::none_of(group, graph.edges.end(), same)) graph.edges.push_back(edges[i]);
    }
    graph.edgeStart.assign(count + 1, 0);
    for (const GraphEdge& edge : graph.edges) ++graph.edgeStart[edge.from + 1];
    for (std::size_t i = 1; i <= count; ++i) graph.edgeStart[i] += graph.edgeStart[i - 1];
    graph.IndexNames();
    return graph;
}

inline std::string NodeNames(const UnitGraph& graph, const std::vector<NodeId>& nodes,
                             const char* separator = " ") {
    std::string text;
    for (NodeId node : nodes) {
        if (!text.empty()) text += separator;
        text += graph.nodes[node].name;
    }
    return text;
}

// "FROM->TO:SECTION" for every edge, in order, blank-separated.
inline std::string EdgeList(const UnitGraph& graph) {
    std::string text;
    for (const GraphEdge& edge : graph.edges) {
        if (!text.empty()) text += ' ';
        text += graph.nodes[edge.from].name + "->" + graph.nodes[edge.to].name + ':' +
                std::string(SectionName(edge.section));
    }
    return text;
}

}  // namespace pasdeps::testing
