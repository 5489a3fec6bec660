#pragma once

// The questions people ask of a unit graph. Every query is iterative and runs
// in time linear in nodes plus edges, so a chain of 100,000 units is fine.

#include <optional>
#include <vector>

#include "analysis/UnitGraph.h"

namespace pasdeps {

enum class CycleKind : std::uint8_t { Interface, Any };

std::string_view CycleKindName(CycleKind kind);  // "interface", "any"

// A strongly connected component of units: two or more units, or one unit
// with an edge to itself.
struct UnitCycle {
    CycleKind kind = CycleKind::Any;
    std::vector<NodeId> members;  // scan order
    // One shortest cycle through members.front(), breadth-first from it with
    // each module's edges in clause order; starts and ends with that member.
    std::vector<NodeId> path;
};

// Interface components first (interface edges alone: the circular references
// the compiler rejects), each by its first member's scan position; then,
// unless `interfaceOnly`, every component over all edges, in the same order.
std::vector<UnitCycle> FindCycles(const UnitGraph& graph, bool interfaceOnly);

// For each edge of the graph, whether both its ends lie in one component over
// all edges (self-edges included): the edges a picture draws red.
std::vector<bool> EdgesInCycles(const UnitGraph& graph);

// Units (not programs or libraries) that no other module names, scan order.
std::vector<NodeId> UnusedUnits(const UnitGraph& graph);

struct ExternalName {
    NodeId node = 0;
    std::vector<NodeId> users;  // modules naming it, scan order, each once
};

// External names ordered by their lower-cased spelling.
std::vector<ExternalName> ExternalNames(const UnitGraph& graph);

struct ChainStep {
    NodeId node = 0;
    std::optional<UsesSection>
        section;  // of the edge that first reached the node; none for the start
};

// The shortest chain of uses from `from` to `to`, breadth-first in clause
// order; a single step when they are equal; none when `to` cannot be reached.
std::optional<std::vector<ChainStep>> WhyChain(const UnitGraph& graph, NodeId from, NodeId to);

// The part of the graph around one node, for a picture: the nodes within
// `depth` steps along edges in either direction (nearest first, at most
// `maxNodes` of them) and every edge among them. Breadth-first: each node's
// uses in clause order, then its users in scan order. The centre is always
// kept (a cap below 1 counts as 1); a centre that is no node gives nothing.
struct Neighbourhood {
    std::vector<NodeId> nodes;       // nodes.front() is the centre
    std::vector<std::size_t> edges;  // indexes into graph.edges, increasing
    std::size_t omittedNodes = 0;    // within depth but left out by the cap
    std::size_t omittedEdges = 0;    // among the nodes but left out by the edge cap
};
Neighbourhood NeighbourhoodOf(const UnitGraph& graph, NodeId centre, int depth,
                              std::size_t maxNodes);

// What a picture of one unit's surroundings can show and still be read (and
// laid out in reasonable time): units beyond these caps are left out.
inline constexpr std::size_t kNeighbourhoodMaxNodes = 200;
// Units that use each other heavily can have far more edges than nodes.
inline constexpr std::size_t kNeighbourhoodMaxEdges = 600;

enum class WalkDirection { Uses, Users, Both };

// The units around `centre` walking outward only: along uses (what it uses,
// what those use, ...), along users, or both (its users on one side, what it
// uses on the other), at most `depth` steps, nearest first (at equal
// distance the uses side first), at most `maxNodes` of them. Edges: every
// edge among them, those at the centre first, at most `maxEdges`; returned
// in graph order. A centre that is no node gives nothing.
Neighbourhood WalkFrom(const UnitGraph& graph, NodeId centre, int depth, WalkDirection direction,
                       std::size_t maxNodes, std::size_t maxEdges);

}  // namespace pasdeps
