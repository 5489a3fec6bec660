#pragma once

// One unit's neighbourhood as a butterfly: what the unit uses on one side,
// its users on the other, a column per step outward. What the graph panel
// draws; worked out apart from any drawing so that it can run on any thread.

#include <cstddef>
#include <vector>

#include "analysis/GraphQueries.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

struct ButterflyRequest {
    NodeId centre = 0;
    int depth = 1;  // 1 to 3; outside that, the nearest of them
    bool neighbourEdges = false;
    std::size_t maxNodes = kNeighbourhoodMaxNodes;  // below 1 counts as 1
    std::size_t maxEdges = kNeighbourhoodMaxEdges;
};

struct ButterflyNode {
    NodeId node = 0;
    // 0 the centre, 1 to 3 what the centre uses that many steps on, -1 to -3
    // its users that many steps back.
    int column = 0;
};

struct ButterflyEdge {
    std::size_t edge = 0;  // index into graph.edges
    std::size_t from = 0;  // indexes into Butterfly::nodes
    std::size_t to = 0;
};

struct Butterfly {
    std::vector<ButterflyNode> nodes;  // nodes.front() is the centre
    std::vector<ButterflyEdge> edges;
    std::size_t omittedNodes = 0;  // within the depth but left out by the node cap
    std::size_t omittedEdges = 0;  // would be drawn but left out by the edge cap
};

// What the centre uses, breadth-first to `depth` steps, and its users as far
// back. A unit stands on the side it is nearer to; one as near both ways
// stands among what the centre uses. Nodes are kept nearest first (the uses
// before the users at each distance) up to `maxNodes`. Edges, in this order,
// at most `maxEdges` of them: every edge at the centre; each step outward
// along a shortest way from the centre; then, in graph order, the edges that
// close a cycle through the centre and, with `neighbourEdges`, every other
// edge between kept nodes. A centre that is no node gives nothing.
//
// Linear in the graph's nodes and edges (whether an edge closes a cycle
// through the centre is known from the whole graph), so on a large graph it
// belongs on a worker thread; safe there while nothing changes the graph.
Butterfly ButterflyOf(const UnitGraph& graph, const ButterflyRequest& request);

}  // namespace pasdeps
