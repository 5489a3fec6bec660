#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "analysis/Butterfly.h"
#include "analysis/GraphQueries.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

// What the graph panel draws for one neighbourhood, before it is laid out:
// the nodes with their shown names and the edges with their styles.
struct PictureNode {
    NodeId node = 0;
    QString label;  // the name as the window shows it (DisplayText)
    ModuleKind kind = ModuleKind::Unit;
    // Where the node stands: 0 the centre, 1 to 3 what the centre uses that
    // many steps on, -1 to -3 its users that many steps back.
    int column = 0;
};

struct PictureEdge {
    std::size_t from = 0;  // indexes into NeighbourhoodPicture::nodes
    std::size_t to = 0;
    bool implementation = false;  // drawn dashed
    bool inCycle = false;         // drawn red
};

struct NeighbourhoodPicture {
    std::vector<PictureNode> nodes;  // nodes.front() is the centre
    std::vector<PictureEdge> edges;
    std::size_t omittedNodes = 0;  // within the depth but left out by the node cap
    std::size_t omittedEdges = 0;  // among the shown nodes but left out by the edge cap
};

// At most this many nodes are drawn: more cannot be read in a panel, and the
// layout's time grows with them. The command line's graph --focus keeps the
// same caps.
inline constexpr std::size_t kMaxPictureNodes = kNeighbourhoodMaxNodes;
// Units that use each other heavily can have far more edges than nodes; the
// edges at the centre are kept first, then the others in graph order.
inline constexpr std::size_t kMaxPictureEdges = kNeighbourhoodMaxEdges;

// The picture of a butterfly (see ButterflyOf): its nodes with their
// columns and its edges in its order. `inCycle` holds a flag per edge of the
// graph.
NeighbourhoodPicture PictureOf(const UnitGraph& graph, const Butterfly& butterfly,
                               const std::vector<bool>& inCycle);

// The picture of `nodes` (the centre first) and `edges` (indexes into
// graph.edges, both ends among `nodes`). `inCycle` holds a flag per edge of
// the graph.
NeighbourhoodPicture PictureOf(const UnitGraph& graph, const std::vector<NodeId>& nodes,
                               const std::vector<std::size_t>& edges,
                               const std::vector<bool>& inCycle);

}  // namespace pasdeps
