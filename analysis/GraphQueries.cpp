/*
 * Answers questions about a finished unit graph without changing it: cycles, units nobody names,
 * external names, the chain from one unit to another, and the surroundings of a unit. The edges of
 * node n are edges[edgeStart[n] .. edgeStart[n + 1]), and nodes from moduleCount on are the
 * external names. Cycles come from numbering the strongly connected components first and then
 * searching one short path in each. The other walks are breadth-first over a vector that serves as
 * both queue and result, so nearer nodes come first and ties follow edge order.
 */
#include "analysis/GraphQueries.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

// Also stands for "no component yet" and "seen by no search", so visiting and component numbers
// have to stay below it.
constexpr std::uint32_t kUnvisited = std::numeric_limits<std::uint32_t>::max();

bool Takes(CycleKind kind, const GraphEdge& edge) {
    return kind == CycleKind::Any || edge.section == UsesSection::Interface;
}

// The strongly connected components over the edges `kind` takes: a number per
// node. Tarjan's method with an explicit stack of frames instead of recursion,
// so that the depth of the graph costs heap, not call stack.
std::vector<std::uint32_t> ComponentOfEachNode(const UnitGraph& graph, CycleKind kind) {
    const std::size_t count = graph.nodes.size();
    std::vector<std::uint32_t> component(count, kUnvisited);
    std::vector<std::uint32_t> order(count, kUnvisited);  // visiting order
    std::vector<std::uint32_t> low(count, 0);
    std::vector<NodeId> open;  // visited nodes not yet given a component
    struct Frame {
        NodeId node;
        // Index into graph.edges of the next edge to look at, so that a node resumes where it
        // stopped once a descendant is finished.
        std::size_t nextEdge;
    };
    std::vector<Frame> frames;
    std::uint32_t visited = 0;
    std::uint32_t components = 0;

    // For unvisited nodes only. It grows `frames`, so no reference into that vector may be held
    // across a call; the loop below copies the node for that reason.
    const auto enter = [&](NodeId node) {
        order[node] = low[node] = visited++;
        open.push_back(node);
        frames.push_back({node, graph.edgeStart[node]});
    };
    for (NodeId root = 0; root < count; ++root) {
        if (order[root] != kUnvisited) continue;
        enter(root);
        while (!frames.empty()) {
            const NodeId node = frames.back().node;
            bool descended = false;
            while (frames.back().nextEdge < graph.edgeStart[node + 1]) {
                const GraphEdge& edge = graph.edges[frames.back().nextEdge++];
                if (!Takes(kind, edge)) continue;
                const NodeId target = edge.to;
                if (order[target] == kUnvisited) {
                    // The new frame is now on top, so the edge loop has to stop here: its
                    // condition would go on with the child's edges while `node` still named the
                    // parent.
                    enter(target);
                    descended = true;
                    break;
                }
                // A target that already has a component cannot lead back to `node`, so its order
                // must not count. With 0->1, 0->2 and 2->1, node 1 is closed before 2 is entered;
                // taking order 1 into low[2] would keep 2 from closing its own component.
                if (component[target] == kUnvisited) low[node] = std::min(low[node], order[target]);
            }
            if (descended) continue;
            // Nothing visited earlier and still open can be reached from `node`, so it and all
            // above it on `open` form one component. With 0->1, 1->2 and 2->1, low[2] is 1 and 2
            // stays open; at node 1 both are popped as component 0, and node 0 becomes component
            // 1.
            if (low[node] == order[node]) {
                NodeId member = 0;
                do {
                    member = open.back();
                    open.pop_back();
                    component[member] = components;
                } while (member != node);
                ++components;
            }
            frames.pop_back();
            if (!frames.empty()) {
                const NodeId parent = frames.back().node;
                // Harmless when `node` has just closed its component: its low is then its own
                // order, which is above the parent's.
                low[parent] = std::min(low[parent], low[node]);
            }
        }
    }
    return component;
}

// One shortest cycle through `start` within its component, breadth-first with
// each module's edges in clause order. Scratch arrays are shared between calls
// so that all components together cost time linear in the graph.
class CycleSearch {
public:
    // Keeps references, so the graph and `component` must outlive the search, and `component` must
    // have been made for the same graph and kind.
    CycleSearch(const UnitGraph& graph, CycleKind kind, const std::vector<std::uint32_t>& component)
        : graph_(graph),
          kind_(kind),
          component_(component),
          parent_(graph.nodes.size(), 0),
          seenIn_(graph.nodes.size(), kUnvisited) {}

    // Call it once per component: marks in `seenIn_` are not cleared, so a second search in the
    // same component would skip the nodes the first one saw. Searches in different components do
    // not disturb each other, since their marks differ.
    std::vector<NodeId> Through(NodeId start) {
        const std::uint32_t within = component_[start];
        queue_.assign(1, start);
        seenIn_[start] = within;
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const NodeId node = queue_[head];
            for (std::size_t e = graph_.edgeStart[node]; e < graph_.edgeStart[node + 1]; ++e) {
                const GraphEdge& edge = graph_.edges[e];
                if (!Takes(kind_, edge)) continue;
                // Tested before the seen check, because `start` is marked from the beginning.
                // Nodes leave the queue nearest first, so the first edge back closes a shortest
                // cycle; a self edge gives the path start, start.
                if (edge.to == start) return PathTo(start, node);
                // A way back to `start` cannot leave the component, so edges out of it are
                // dropped.
                if (component_[edge.to] != within || seenIn_[edge.to] == within) continue;
                seenIn_[edge.to] = within;
                parent_[edge.to] = node;
                queue_.push_back(edge.to);
            }
        }
        return {};  // not reached for a member of a cycle
    }

private:
    // Follows the parents backwards and puts `start` at both ends: for 0->1->2->0 with `last` 2 it
    // collects 2, 1, 0, turns that into 0, 1, 2 and appends 0.
    std::vector<NodeId> PathTo(NodeId start, NodeId last) const {
        std::vector<NodeId> path;
        for (NodeId node = last; node != start; node = parent_[node]) path.push_back(node);
        path.push_back(start);
        std::reverse(path.begin(), path.end());
        path.push_back(start);
        return path;
    }

    const UnitGraph& graph_;
    CycleKind kind_;
    const std::vector<std::uint32_t>& component_;
    // Valid only for nodes the current search has marked in `seenIn_`.
    std::vector<NodeId> parent_;
    std::vector<std::uint32_t> seenIn_;  // the component whose search saw the node last
    std::vector<NodeId> queue_;
};

// Appends one cycle per component that has one: all its members in node order, and a shortest
// cycle through the first of them.
void AppendCycles(const UnitGraph& graph, CycleKind kind, std::vector<UnitCycle>& cycles) {
    const std::vector<std::uint32_t> component = ComponentOfEachNode(graph, kind);
    const std::size_t count = graph.nodes.size();
    std::uint32_t components = 0;
    for (std::uint32_t c : component) components = std::max(components, c + 1);

    std::vector<std::vector<NodeId>> members(components);
    // A component of a single node is a cycle only if that node names itself by an edge of this
    // kind.
    std::vector<bool> selfEdge(components, false);
    for (NodeId node = 0; node < count; ++node) {
        members[component[node]].push_back(node);
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e) {
            const GraphEdge& edge = graph.edges[e];
            if (edge.to == node && Takes(kind, edge)) selfEdge[component[node]] = true;
        }
    }
    CycleSearch search(graph, kind, component);
    std::vector<bool> reported(components, false);
    // Goes by node, not by component number, so that cycles come out ordered by their first
    // member; components are numbered in the order they close, which differs.
    for (NodeId node = 0; node < count; ++node) {
        const std::uint32_t c = component[node];
        if (reported[c]) continue;
        reported[c] = true;  // `node` is its first member in scan order
        if (members[c].size() < 2 && !selfEdge[c]) continue;
        UnitCycle cycle;
        cycle.kind = kind;
        // The member list is given away here; `reported` keeps later nodes of the component from
        // reading it.
        cycle.members = std::move(members[c]);
        cycle.path = search.Through(node);
        cycles.push_back(std::move(cycle));
    }
}

}  // namespace

std::string_view CycleKindName(CycleKind kind) {
    return kind == CycleKind::Interface ? "interface" : "any";
}

std::vector<UnitCycle> FindCycles(const UnitGraph& graph, bool interfaceOnly) {
    std::vector<UnitCycle> cycles;
    // Interface cycles come first. Units joined by interface edges are reported again under Any,
    // possibly within a larger component.
    AppendCycles(graph, CycleKind::Interface, cycles);
    if (!interfaceOnly) AppendCycles(graph, CycleKind::Any, cycles);
    return cycles;
}

std::vector<bool> EdgesInCycles(const UnitGraph& graph) {
    const std::vector<std::uint32_t> component = ComponentOfEachNode(graph, CycleKind::Any);
    std::vector<bool> inCycle(graph.edges.size(), false);
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const GraphEdge& edge = graph.edges[e];
        // Within one component the target can reach the source again, which closes a cycle through
        // this edge.
        inCycle[e] = edge.from == edge.to || component[edge.from] == component[edge.to];
    }
    return inCycle;
}

// A unit that names itself still counts as unused, and programs are not listed. Being named by an
// unused unit is enough to count as used: if A uses B and nobody names A, only A is returned.
std::vector<NodeId> UnusedUnits(const UnitGraph& graph) {
    std::vector<bool> named(graph.nodes.size(), false);
    for (const GraphEdge& edge : graph.edges) {
        if (edge.from != edge.to) named[edge.to] = true;
    }
    std::vector<NodeId> unused;
    for (NodeId node = 0; node < graph.moduleCount; ++node) {
        if (graph.nodes[node].kind == ModuleKind::Unit && !named[node]) unused.push_back(node);
    }
    return unused;
}

std::vector<ExternalName> ExternalNames(const UnitGraph& graph) {
    const std::size_t first = graph.moduleCount;
    // Entry i belongs to node first + i until the sort below; the users are filled in by that
    // offset.
    std::vector<ExternalName> externals(graph.nodes.size() - first);
    for (std::size_t i = 0; i < externals.size(); ++i)
        externals[i].node = static_cast<NodeId>(first + i);
    // Edges are grouped by their module in scan order, so a user repeats only
    // right after itself.
    for (const GraphEdge& edge : graph.edges) {
        if (edge.to < first) continue;
        std::vector<NodeId>& users = externals[edge.to - first].users;
        if (users.empty() || users.back() != edge.from) users.push_back(edge.from);
    }
    std::vector<std::string> keys(externals.size());
    for (std::size_t i = 0; i < externals.size(); ++i)
        keys[i] = LowerAsciiCopy(graph.nodes[first + i].name);
    // Sorts indices, so that `keys` and `externals` stay aligned while comparing. Names "Zlib",
    // "abc" give the order 1, 0; names equal but for case keep their node order.
    std::vector<std::size_t> order(externals.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<ExternalName> sorted;
    sorted.reserve(externals.size());
    for (std::size_t i : order) sorted.push_back(std::move(externals[i]));
    return sorted;
}

// A shortest chain from `from` to `to`, both included; nullopt when either is out of range or no
// path exists. Each step carries the section of the edge that led to it, so the first has none.
std::optional<std::vector<ChainStep>> WhyChain(const UnitGraph& graph, NodeId from, NodeId to) {
    const std::size_t count = graph.nodes.size();
    if (from >= count || to >= count) return std::nullopt;
    if (from == to) return std::vector<ChainStep>{{from, std::nullopt}};
    struct Reached {
        NodeId parent;
        UsesSection section;
    };
    std::vector<bool> seen(count, false);
    // Entries mean something only where `seen` is set; each is written once, by the nearest node
    // that reaches it.
    std::vector<Reached> reached(count);
    std::vector<NodeId> queue{from};
    seen[from] = true;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const NodeId node = queue[head];
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e) {
            const GraphEdge& edge = graph.edges[e];
            if (seen[edge.to]) continue;
            seen[edge.to] = true;
            reached[edge.to] = {node, edge.section};
            if (edge.to == to) {
                std::vector<ChainStep> chain;
                // With 0->3->5 this collects 5 and 3, then 0 is added and the whole reversed to 0,
                // 3, 5.
                for (NodeId step = to; step != from; step = reached[step].parent) {
                    chain.push_back({step, reached[step].section});
                }
                chain.push_back({from, std::nullopt});
                std::reverse(chain.begin(), chain.end());
                return chain;
            }
            queue.push_back(edge.to);
        }
    }
    return std::nullopt;
}

namespace {

// Incoming edges of each node, in edge order (their users in scan order):
// those of node n are from[start[n] .. start[n + 1]).
struct IncomingIndex {
    std::vector<std::size_t> start;
    std::vector<NodeId> from;

    explicit IncomingIndex(const UnitGraph& graph)
        : start(graph.nodes.size() + 1, 0), from(graph.edges.size()) {
        // Counts are put one place up so that the running sum turns them into starts. For three
        // nodes and edges 0->2, 1->2, 2->0 the counts 0, 1, 0, 2 become 0, 1, 1, 3: node 2 owns
        // from[1] and from[2].
        for (const GraphEdge& edge : graph.edges) ++start[edge.to + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        // A moving write position per node; `start` itself must stay as it is for the readers.
        std::vector<std::size_t> fill(start.begin(), start.end() - 1);
        for (const GraphEdge& edge : graph.edges) from[fill[edge.to]++] = edge.from;
    }
};

// Breadth-first from `centre` along one direction; each node with its
// distance, nearest first.
std::vector<std::pair<NodeId, int>> WalkOneWay(const UnitGraph& graph, const IncomingIndex& index,
                                               NodeId centre, int depth, bool alongUses) {
    std::vector<int> distance(graph.nodes.size(), -1);
    std::vector<std::pair<NodeId, int>> reached{{centre, 0}};
    distance[centre] = 0;
    for (std::size_t head = 0; head < reached.size(); ++head) {
        // Copied, not referenced: `visit` appends to `reached`, which may move its elements.
        const auto [node, steps] = reached[head];
        // A depth of zero or less leaves the centre alone.
        if (steps >= depth) continue;
        const auto visit = [&](NodeId next) {
            if (distance[next] >= 0) return;
            distance[next] = steps + 1;
            reached.emplace_back(next, steps + 1);
        };
        if (alongUses) {
            for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e)
                visit(graph.edges[e].to);
        } else {
            for (std::size_t i = index.start[node]; i < index.start[node + 1]; ++i)
                visit(index.from[i]);
        }
    }
    return reached;
}

}  // namespace

// Walks the uses and the users separately, so a path never turns round, then trims to the caps. A
// centre outside the graph gives an empty result.
Neighbourhood WalkFrom(const UnitGraph& graph, NodeId centre, int depth, WalkDirection direction,
                       std::size_t maxNodes, std::size_t maxEdges) {
    Neighbourhood around;
    const std::size_t count = graph.nodes.size();
    if (centre >= count) return around;
    const IncomingIndex index(graph);
    std::vector<std::pair<NodeId, int>> uses;
    std::vector<std::pair<NodeId, int>> users;
    if (direction != WalkDirection::Users) uses = WalkOneWay(graph, index, centre, depth, true);
    if (direction != WalkDirection::Uses) users = WalkOneWay(graph, index, centre, depth, false);

    // Both sides merged by distance, the uses side first; a unit on both
    // sides counts once, at its nearer place.
    std::vector<bool> chosen(count, false);
    std::vector<NodeId> reached;
    std::size_t u = 0;
    std::size_t v = 0;
    while (u < uses.size() || v < users.size()) {
        // With uses at distances 0, 1, 2 and users at 0, 1 the order is uses 0, users 0 (the
        // centre again, skipped), uses 1, users 1, uses 2.
        const bool takeUses =
            v == users.size() || (u < uses.size() && uses[u].second <= users[v].second);
        const NodeId node = takeUses ? uses[u++].first : users[v++].first;
        if (chosen[node]) continue;
        chosen[node] = true;
        reached.push_back(node);
    }
    // The centre is first in `reached` and survives even a `maxNodes` of 0.
    const std::size_t kept = std::min(reached.size(), std::max<std::size_t>(maxNodes, 1));
    around.omittedNodes = reached.size() - kept;
    // The edge selection below reads `chosen`, so it has to match the kept nodes.
    for (std::size_t i = kept; i < reached.size(); ++i) chosen[reached[i]] = false;
    reached.resize(kept);
    around.nodes = std::move(reached);

    std::vector<std::size_t> atCentre;
    std::vector<std::size_t> others;
    for (NodeId node : around.nodes) {
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e) {
            const GraphEdge& edge = graph.edges[e];
            if (!chosen[edge.to]) continue;
            (edge.from == centre || edge.to == centre ? atCentre : others).push_back(e);
        }
    }
    // Edges at the centre go ahead of the rest, so the cap drops others first, from the highest
    // index down. With 3 at the centre, 4 others and `maxEdges` 5, all 3 and the first 2 others
    // stay and `omittedEdges` is 2.
    std::sort(others.begin(), others.end());
    around.edges = std::move(atCentre);
    around.edges.insert(around.edges.end(), others.begin(), others.end());
    if (around.edges.size() > maxEdges) {
        around.omittedEdges = around.edges.size() - maxEdges;
        around.edges.resize(maxEdges);
    }
    // Back to graph order, now that the cap no longer needs the centre's edges in front.
    std::sort(around.edges.begin(), around.edges.end());
    return around;
}

// Unlike WalkFrom, a path may change direction at each node: if B uses both the centre and C,
// depth 2 reaches C through B. Edges between kept nodes are not capped.
Neighbourhood NeighbourhoodOf(const UnitGraph& graph, NodeId centre, int depth,
                              std::size_t maxNodes) {
    Neighbourhood around;
    const std::size_t count = graph.nodes.size();
    if (centre >= count) return around;

    const IncomingIndex index(graph);
    const std::vector<std::size_t>& incomingStart = index.start;
    const std::vector<NodeId>& incoming = index.from;

    // Breadth-first in both directions: a node's uses in clause order, then
    // its users in scan order. Nodes past the cap are still counted.
    std::vector<int> distance(count, -1);
    std::vector<NodeId> reached{centre};
    distance[centre] = 0;
    for (std::size_t head = 0; head < reached.size(); ++head) {
        const NodeId node = reached[head];
        if (distance[node] >= depth) continue;
        const auto visit = [&](NodeId next) {
            if (distance[next] >= 0) return;
            distance[next] = distance[node] + 1;
            reached.push_back(next);
        };
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e)
            visit(graph.edges[e].to);
        for (std::size_t i = incomingStart[node]; i < incomingStart[node + 1]; ++i)
            visit(incoming[i]);
    }
    // Cut after the full walk, so `omittedNodes` counts all that lay within `depth`; the nearest
    // are kept.
    const std::size_t kept = std::min(reached.size(), std::max<std::size_t>(maxNodes, 1));
    around.omittedNodes = reached.size() - kept;
    reached.resize(kept);
    around.nodes = std::move(reached);

    std::vector<bool> chosen(count, false);
    for (NodeId node : around.nodes) chosen[node] = true;
    for (NodeId node : around.nodes) {
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e) {
            if (chosen[graph.edges[e].to]) around.edges.push_back(e);
        }
    }
    std::sort(around.edges.begin(), around.edges.end());
    return around;
}

}  // namespace pasdeps
