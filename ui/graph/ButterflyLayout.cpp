/*
 * Turns a request of box sizes, column numbers and edges into box centres and curve points. It
 * first groups the nodes by column and orders each column by its links to the one nearer the
 * centre, working outward so that the inner column already has its rows. Only then are coordinates
 * given out, since a box's height in the stack depends on that order. The edges come last because
 * they start and end at the finished boxes. Edge ends are used directly as node indexes, so they
 * must be below the number of nodes.
 */
#include "ui/graph/ButterflyLayout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace pasdeps {
namespace {

constexpr double kMargin = 10;

// The lane of each edge among the edges between the same two nodes (either
// direction): 0, then 1, -1, 2, -2, ... in request order.
std::vector<int> Lanes(const std::vector<LayoutEdgeRequest>& edges) {
    std::map<std::pair<std::size_t, std::size_t>, int> seen;
    std::vector<int> lanes;
    lanes.reserve(edges.size());
    for (const LayoutEdgeRequest& edge : edges) {
        // std::minmax gives A to B and B to A the same key, so both directions draw from one
        // counter and never get the same lane.
        const int n = seen[std::minmax(edge.from, edge.to)]++;
        lanes.push_back(n % 2 == 1 ? (n + 1) / 2 : -(n / 2));
    }
    return lanes;
}

}  // namespace

GraphLayout LayOutButterfly(const LayoutRequest& request) {
    GraphLayout layout;
    layout.generation = request.generation;
    layout.engine = LayoutEngine::Butterfly;
    const std::size_t count = request.nodeSizes.size();
    // A request without nodes, or without exactly one column number per node, gets back only its
    // generation and the engine.
    if (count == 0 || request.columns.size() != count) return layout;

    const auto [lowest, highest] =
        std::minmax_element(request.columns.begin(), request.columns.end());
    // Column numbers may be negative, so they are shifted by the lowest to become indexes: -2 to 1
    // gives four columns, with column number 0 at index 2.
    const int first = *lowest;
    const auto columnCount = static_cast<std::size_t>(*highest - first + 1);
    std::vector<std::vector<std::size_t>> columns(columnCount);
    for (std::size_t node = 0; node < count; ++node)
        columns[static_cast<std::size_t>(request.columns[node] - first)].push_back(node);

    // Outward from the centre, each column ordered by where the nodes of the
    // column inward that it is linked to stand; unlinked nodes keep their
    // request order after them.
    std::vector<double> rowOf(count, 0);
    const auto place = [&](std::size_t column) {
        for (std::size_t row = 0; row < columns[column].size(); ++row)
            rowOf[columns[column][row]] = static_cast<double>(row);
    };
    const auto centreColumn = static_cast<std::size_t>(-first);
    place(std::min(centreColumn, columnCount - 1));
    // Sorts one column by the average row of each node's neighbours in the column `inward` of it
    // (-1 to the right of the centre, +1 to the left). A node linked to rows 0 and 3 gets the key
    // 1.5. Several edges to the same neighbour each count, which pulls the node closer to it.
    const auto order = [&](std::size_t column, int inward) {
        std::vector<double> sum(count, 0);
        std::vector<int> links(count, 0);
        for (const LayoutEdgeRequest& edge : request.edges) {
            for (const auto& [here, there] :
                 {std::pair{edge.from, edge.to}, {edge.to, edge.from}}) {
                if (request.columns[here] - first == static_cast<int>(column) &&
                    request.columns[there] - first == static_cast<int>(column) + inward) {
                    sum[here] += rowOf[there];
                    ++links[here];
                }
            }
        }
        std::vector<std::size_t>& nodes = columns[column];
        std::stable_sort(nodes.begin(), nodes.end(), [&](std::size_t a, std::size_t b) {
            // Nodes without a link inward share one huge key, so they sort last, and the stable
            // sort keeps them in their earlier order.
            const double keyA = links[a] > 0 ? sum[a] / links[a] : 1e18;
            const double keyB = links[b] > 0 ? sum[b] / links[b] : 1e18;
            return keyA < keyB;
        });
        place(column);
    };
    for (std::size_t column = centreColumn + 1; column < columnCount; ++column) order(column, -1);
    for (std::size_t column = centreColumn; column-- > 0;) order(column, +1);

    // Columns left to right, each as wide as its widest box; each column's
    // stack centred on the same line.
    layout.centres.assign(count, QPointF());
    double x = kMargin;
    double tallest = 0;
    std::vector<double> heights(columnCount, 0);
    for (std::size_t column = 0; column < columnCount; ++column) {
        for (const std::size_t node : columns[column])
            heights[column] += request.nodeSizes[node].height() + kRowGap;
        tallest = std::max(tallest, heights[column]);
    }
    for (std::size_t column = 0; column < columnCount; ++column) {
        double width = 0;
        for (const std::size_t node : columns[column])
            width = std::max(width, request.nodeSizes[node].width());
        // A column's height counts one gap per box, so half a gap goes above the first box. Two
        // boxes 20 high make 60; beside a tallest column of 100 the first box starts at 10 + 20 +
        // 5 = 35.
        double y = kMargin + (tallest - heights[column]) / 2 + kRowGap / 2;
        for (const std::size_t node : columns[column]) {
            const QSizeF size = request.nodeSizes[node];
            layout.centres[node] = QPointF(x + width / 2, y + size.height() / 2);
            y += size.height() + kRowGap;
        }
        // A column number that no node uses has no width, and without this test it would still
        // leave a gap.
        x += width + (columns[column].empty() ? 0 : kColumnGap);
    }
    // The last column holds the node with the highest number, so it is never empty and always
    // added a gap, which is taken back here.
    const double right = x - kColumnGap + kMargin;

    // Edges: from the side of one box that faces the other to the side of
    // the other that faces the first; between boxes of one column, out of
    // and back into their right sides; a self use, a loop on the right.
    const std::vector<int> lanes = Lanes(request.edges);
    layout.edges.resize(request.edges.size());
    double bottom = kMargin + tallest;
    for (std::size_t i = 0; i < request.edges.size(); ++i) {
        const LayoutEdgeRequest& edge = request.edges[i];
        const QPointF from = layout.centres[edge.from];
        const QPointF to = layout.centres[edge.to];
        const QSizeF fromSize = request.nodeSizes[edge.from];
        const QSizeF toSize = request.nodeSizes[edge.to];
        const double lane = lanes[i] * kLaneGap;
        QPointF start, end, c1, c2;
        if (request.columns[edge.from] != request.columns[edge.to]) {
            const double direction = request.columns[edge.from] < request.columns[edge.to] ? 1 : -1;
            start = from + QPointF(direction * fromSize.width() / 2, lane);
            // Subtracting -lane adds lane, so both ends shift the same way and the edge keeps its
            // distance from its neighbours. In lane 1 the ends lie 6 pixels below the box centres
            // and the control points 18, which bows the lanes apart.
            end = to - QPointF(direction * toSize.width() / 2, -lane);
            const double reach = std::abs(end.x() - start.x()) / 2;
            c1 = start + QPointF(direction * reach, lane * 2);
            c2 = end - QPointF(direction * reach, -lane * 2);
        } else {
            // The loop reaches further out for outer lanes and for boxes further apart: a lane
            // offset of 6 between centres 80 apart gives 30 + 18 + 10 = 58.
            const double out = 30 + std::abs(lane) * 3 + std::abs(to.y() - from.y()) / 8;
            if (edge.from == edge.to) {
                start = from + QPointF(fromSize.width() / 2, -fromSize.height() / 4);
                end = from + QPointF(fromSize.width() / 2, fromSize.height() / 4);
            } else {
                start = from + QPointF(fromSize.width() / 2, lane);
                end = to + QPointF(toSize.width() / 2, lane);
            }
            c1 = start + QPointF(out, 0);
            c2 = end + QPointF(out, 0);
        }
        layout.edges[i].points = {start, c1, c2, end};
        // A cubic curve stays within the hull of its four points, so counting the control points
        // is enough to make room for edges that bow below the boxes.
        bottom = std::max({bottom, c1.y(), c2.y()});
    }
    layout.bounds = QRectF(0, 0, right + 40, bottom + kMargin);
    return layout;
}

}  // namespace pasdeps
