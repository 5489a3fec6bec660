#include "analysis/Butterfly.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace pasdeps {
namespace {

constexpr int kNotShown = std::numeric_limits<int>::min();

// Breadth-first steps from `start` along `next` (a node's neighbours), for
// every node (-1 where it is not reached), and the nodes in the order reached.
template <typename Next>
std::vector<int> Steps(std::size_t count, NodeId start, Next next, std::vector<NodeId>* order) {
    std::vector<int> steps(count, -1);
    std::vector<NodeId>& queue = *order;
    queue.assign(1, start);
    steps[start] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const NodeId node = queue[head];
        next(node, [&](NodeId to) {
            if (steps[to] >= 0) return;
            steps[to] = steps[node] + 1;
            queue.push_back(to);
        });
    }
    return steps;
}

}  // namespace

Butterfly ButterflyOf(const UnitGraph& graph, const ButterflyRequest& request) {
    Butterfly butterfly;
    const std::size_t count = graph.nodes.size();
    const NodeId centre = request.centre;
    if (centre >= count) return butterfly;
    const int depth = std::clamp(request.depth, 1, 3);

    // Each node's users, in edge order.
    std::vector<std::size_t> incomingStart(count + 1, 0);
    for (const GraphEdge& edge : graph.edges) ++incomingStart[edge.to + 1];
    std::partial_sum(incomingStart.begin(), incomingStart.end(), incomingStart.begin());
    std::vector<std::size_t> incoming(graph.edges.size());
    {
        std::vector<std::size_t> fill(incomingStart.begin(), incomingStart.end() - 1);
        for (std::size_t e = 0; e < graph.edges.size(); ++e)
            incoming[fill[graph.edges[e].to]++] = e;
    }
    const auto uses = [&](NodeId node, auto visit) {
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e)
            visit(graph.edges[e].to);
    };
    const auto users = [&](NodeId node, auto visit) {
        for (std::size_t i = incomingStart[node]; i < incomingStart[node + 1]; ++i)
            visit(graph.edges[incoming[i]].from);
    };
    // Over the whole graph, so that an edge from what the centre reaches to
    // what reaches it is known to close a cycle through the centre however
    // far it lies.
    std::vector<NodeId> aheadOrder, behindOrder;
    const std::vector<int> ahead = Steps(count, centre, uses, &aheadOrder);
    const std::vector<int> behind = Steps(count, centre, users, &behindOrder);

    // A unit stands on the side it is nearer to; one as near both ways (a
    // unit that uses the centre and is used by it) among the uses.
    const auto onUsesSide = [&](NodeId node) {
        return ahead[node] >= 0 && (behind[node] < 0 || ahead[node] <= behind[node]);
    };
    std::vector<int> column(count, kNotShown);
    // Nearest first, the uses before the users at each distance.
    std::vector<NodeId> order{centre};
    for (int d = 1; d <= depth; ++d) {
        for (const NodeId node : aheadOrder)
            if (ahead[node] == d && onUsesSide(node)) order.push_back(node);
        for (const NodeId node : behindOrder)
            if (behind[node] == d && !onUsesSide(node)) order.push_back(node);
    }
    const std::size_t kept = std::min(order.size(), std::max<std::size_t>(request.maxNodes, 1));
    butterfly.omittedNodes = order.size() - kept;
    order.resize(kept);
    for (const NodeId node : order) column[node] = onUsesSide(node) ? ahead[node] : -behind[node];
    column[centre] = 0;

    std::unordered_map<NodeId, std::size_t> placeOf;
    placeOf.reserve(order.size());
    butterfly.nodes.reserve(order.size());
    for (const NodeId node : order) {
        placeOf.emplace(node, butterfly.nodes.size());
        butterfly.nodes.push_back({node, column[node]});
    }

    // Edges at the centre first, then those between columns, then the rest,
    // so that a cut drops what matters least.
    std::vector<std::size_t> atCentre, between, others;
    for (const NodeId node : order) {
        for (std::size_t e = graph.edgeStart[node]; e < graph.edgeStart[node + 1]; ++e) {
            const GraphEdge& edge = graph.edges[e];
            if (column[edge.to] == kNotShown) continue;
            if (edge.from == centre || edge.to == centre) {
                atCentre.push_back(e);
            } else if ((column[edge.from] > 0 && column[edge.to] > 0 &&
                        ahead[edge.to] == ahead[edge.from] + 1) ||
                       (column[edge.from] < 0 && column[edge.to] < 0 &&
                        behind[edge.from] == behind[edge.to] + 1)) {
                // A step outward on one of the shortest ways from the centre:
                // every shown unit has one to a unit nearer the centre.
                between.push_back(e);
            } else if (request.neighbourEdges || (ahead[edge.from] >= 0 && behind[edge.to] >= 0)) {
                others.push_back(e);
            }
        }
    }
    std::vector<std::size_t> drawn = std::move(atCentre);
    drawn.insert(drawn.end(), between.begin(), between.end());
    drawn.insert(drawn.end(), others.begin(), others.end());
    if (drawn.size() > request.maxEdges) {
        butterfly.omittedEdges = drawn.size() - request.maxEdges;
        drawn.resize(request.maxEdges);
    }
    butterfly.edges.reserve(drawn.size());
    for (const std::size_t e : drawn)
        butterfly.edges.push_back(
            {e, placeOf.at(graph.edges[e].from), placeOf.at(graph.edges[e].to)});
    return butterfly;
}

}  // namespace pasdeps
