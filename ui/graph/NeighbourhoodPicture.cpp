/*
 * Translates part of the unit graph into what the view draws, replacing graph ids by positions in
 * the picture's own node list. One overload takes plain lists of nodes and edges and applies the
 * edge cap itself; the other takes a butterfly that is already cut and carries its counts over.
 */
#include "ui/graph/NeighbourhoodPicture.h"

#include <algorithm>
#include <unordered_map>

#include "ui/common/DisplayText.h"

namespace pasdeps {

NeighbourhoodPicture PictureOf(const UnitGraph& graph, const std::vector<NodeId>& nodes,
                               const std::vector<std::size_t>& edges,
                               const std::vector<bool>& inCycle) {
    NeighbourhoodPicture picture;
    std::unordered_map<NodeId, std::size_t> placeOf;
    placeOf.reserve(nodes.size());
    picture.nodes.reserve(nodes.size());
    for (const NodeId node : nodes) {
        // Recorded before the push, so the size is the node's index to come. A repeated node would
        // be drawn twice, with its edges at the first.
        placeOf.emplace(node, picture.nodes.size());
        const GraphNode& source = graph.nodes.at(node);
        picture.nodes.push_back({node, DisplayText(source.name), source.kind});
    }
    if (nodes.empty()) return picture;

    // Edges at the centre first, so that a cut never hides how the centre
    // itself is linked.
    std::vector<std::size_t> ordered(edges);
    const NodeId centre = nodes.front();
    // Stable, so both groups keep their order. The test indexes graph.edges unchecked, so the edge
    // numbers must be valid already.
    std::stable_partition(ordered.begin(), ordered.end(), [&](std::size_t e) {
        return graph.edges[e].from == centre || graph.edges[e].to == centre;
    });
    if (ordered.size() > kMaxPictureEdges) {
        picture.omittedEdges = ordered.size() - kMaxPictureEdges;
        ordered.resize(kMaxPictureEdges);
    }
    picture.edges.reserve(ordered.size());
    for (const std::size_t e : ordered) {
        const GraphEdge& edge = graph.edges.at(e);
        // at() throws if an end of the edge is not among `nodes`. An edge beyond the end of
        // inCycle counts as outside a cycle.
        picture.edges.push_back({placeOf.at(edge.from), placeOf.at(edge.to),
                                 edge.section == UsesSection::Implementation,
                                 e < inCycle.size() && inCycle[e]});
    }
    return picture;
}

NeighbourhoodPicture PictureOf(const UnitGraph& graph, const Butterfly& butterfly,
                               const std::vector<bool>& inCycle) {
    NeighbourhoodPicture picture;
    picture.omittedNodes = butterfly.omittedNodes;
    picture.omittedEdges = butterfly.omittedEdges;
    picture.nodes.reserve(butterfly.nodes.size());
    for (const ButterflyNode& node : butterfly.nodes) {
        const GraphNode& source = graph.nodes.at(node.node);
        picture.nodes.push_back({node.node, DisplayText(source.name), source.kind, node.column});
    }
    picture.edges.reserve(butterfly.edges.size());
    for (const ButterflyEdge& edge : butterfly.edges) {
        // The ends are already positions in butterfly.nodes, which holds because the loop above
        // keeps its order and skips none.
        picture.edges.push_back({edge.from, edge.to,
                                 graph.edges.at(edge.edge).section == UsesSection::Implementation,
                                 edge.edge < inCycle.size() && inCycle[edge.edge]});
    }
    return picture;
}

}  // namespace pasdeps
