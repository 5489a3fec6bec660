#pragma once

// Graph layout through Graphviz's C library, kept apart from Qt's widgets so
// that it can run on a worker thread. Coordinates are Graphviz points taken
// as pixels, with y growing downwards as on the screen.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pasdeps {

enum class LayoutEngine : std::uint8_t { Layered, Radial, Butterfly };

// Graphviz's name of the engine: "dot" (layered) or "twopi" (radial);
// "butterfly" for the columns laid out without Graphviz.
const char* EngineName(LayoutEngine engine);

// Layered drawing shows the direction of every use best, but its crossing
// reduction grows steeply with the edges that do not belong to a tree (200
// nodes with 300 such edges take seconds). It is used while the picture is
// small and nearly a tree; beyond that the radial engine places the nodes in
// rings around the centre by their distance from it, in tens of milliseconds.
inline constexpr std::size_t kLayeredMaxNodes = 60;
inline constexpr std::size_t kLayeredMaxExtraEdges = 40;
LayoutEngine ChooseEngine(std::size_t nodes, std::size_t edges);

struct LayoutEdgeRequest {
    std::size_t from = 0;
    std::size_t to = 0;
};

struct LayoutRequest {
    std::uint64_t generation = 0;   // lets the receiver tell a stale answer from the latest
    std::vector<QSizeF> nodeSizes;  // in pixels, text included: Graphviz never sees a name
    std::vector<LayoutEdgeRequest> edges;
    std::size_t root = 0;  // the centre of a radial layout
    // A column per node (see PictureNode::column): when given, the nodes are
    // laid out in these columns without Graphviz.
    std::vector<int> columns;
};

// One edge as Graphviz routed it: a cubic Bézier chain (the start point, then
// three points per segment) and, when the line stops short of its target for
// the arrowhead, the arrow's tip.
struct EdgeRoute {
    std::vector<QPointF> points;
    bool hasArrow = false;
    QPointF arrowTip;
};

struct GraphLayout {
    std::uint64_t generation = 0;
    LayoutEngine engine = LayoutEngine::Layered;
    QRectF bounds;
    std::vector<QPointF> centres;  // per node of the request
    std::vector<EdgeRoute> edges;  // per edge of the request
    std::string error;             // Graphviz's message when the layout failed; empty otherwise
};

// A Graphviz context with the plugins loaded. Graphviz keeps global state that
// is not safe for threads, so every call through a context, across all
// contexts, is serialised by one process-wide lock.
class GraphvizContext {
public:
    GraphvizContext();
    ~GraphvizContext();
    GraphvizContext(const GraphvizContext&) = delete;
    GraphvizContext& operator=(const GraphvizContext&) = delete;

    GraphLayout LayOut(const LayoutRequest& request) const;

private:
    struct Holder;
    std::unique_ptr<Holder> holder_;
};

}  // namespace pasdeps
