#include "ui/graph/GraphLayout.h"

#include <mutex>
#include <string>

#include "ui/graph/ButterflyLayout.h"
#include "ui/graph/GraphvizHolders.h"

namespace pasdeps {
namespace {

// Graphviz's global state (its error channel, the layouts' statics) is shared
// by every context in the process.
std::mutex& GraphvizLock() {
    static std::mutex lock;
    return lock;
}

// Where Graphviz's messages go while the lock is held: into the answer of the
// layout that raised them, never onto the terminal.
std::string* currentErrors = nullptr;

int CollectError(char* message) {
    if (currentErrors != nullptr) *currentErrors += message;
    return 0;
}

// Points Graphviz's messages at one layout's answer while it is made, and
// away from it on every way out, a throw included, so that nothing is ever
// written through a pointer to an answer that is gone.
class CollectErrorsInto {
public:
    explicit CollectErrorsInto(std::string& errors) noexcept { currentErrors = &errors; }
    ~CollectErrorsInto() { currentErrors = nullptr; }
    CollectErrorsInto(const CollectErrorsInto&) = delete;
    CollectErrorsInto& operator=(const CollectErrorsInto&) = delete;
};

// cgraph's interface takes writable strings it does not change.
char* Text(const char* text) { return const_cast<char*>(text); }

void SetGraphAttribute(Agraph_t* graph, const char* name, const std::string& value) {
    agattr(graph, AGRAPH, Text(name), Text(value.c_str()));
}

// Graphviz's name of the request's node `index`.
std::string NodeName(std::size_t index) {
    std::string name("n");
    name += std::to_string(index);
    return name;
}

std::string Inches(double pixels) { return std::to_string(pixels / 72.0); }

QPointF ScreenPoint(pointf point, double top) { return QPointF(point.x, top - point.y); }

}  // namespace

const char* EngineName(LayoutEngine engine) {
    switch (engine) {
        case LayoutEngine::Layered:
            return "dot";
        case LayoutEngine::Radial:
            return "twopi";
        case LayoutEngine::Butterfly:
            break;
    }
    return "butterfly";
}

LayoutEngine ChooseEngine(std::size_t nodes, std::size_t edges) {
    // Edges beyond a spanning tree are what makes layered drawing slow.
    const std::size_t extraEdges = edges + 1 > nodes ? edges + 1 - nodes : 0;
    return nodes <= kLayeredMaxNodes && extraEdges <= kLayeredMaxExtraEdges ? LayoutEngine::Layered
                                                                            : LayoutEngine::Radial;
}

struct GraphvizContext::Holder {
    graphviz::ContextPtr context;
};

GraphvizContext::GraphvizContext() : holder_(std::make_unique<Holder>()) {
    const std::lock_guard<std::mutex> lock(GraphvizLock());
    holder_->context.reset(gvContext());
}

GraphvizContext::~GraphvizContext() {
    const std::lock_guard<std::mutex> lock(GraphvizLock());
    holder_->context.reset();
}

GraphLayout GraphvizContext::LayOut(const LayoutRequest& request) const {
    if (!request.columns.empty()) return LayOutButterfly(request);
    GraphLayout result;
    result.generation = request.generation;
    result.engine = ChooseEngine(request.nodeSizes.size(), request.edges.size());
    if (request.nodeSizes.empty()) return result;

    const std::lock_guard<std::mutex> lock(GraphvizLock());
    const CollectErrorsInto collect(result.error);
    agseterr(AGERR);  // warnings (overlaps, say) are no failure
    agseterrf(CollectError);

    const graphviz::GraphPtr graph(agopen(Text("neighbourhood"), Agdirected, nullptr));
    Agraph_t* g = graph.get();
    if (result.engine == LayoutEngine::Layered) {
        SetGraphAttribute(g, "rankdir", "LR");
    } else {
        // Scaling keeps the rings and only spreads them until no boxes overlap.
        SetGraphAttribute(g, "overlap", "scale");
        SetGraphAttribute(g, "root", NodeName(request.root));
    }
    agattr(g, AGNODE, Text("shape"), Text("box"));
    agattr(g, AGNODE, Text("fixedsize"), Text("true"));
    agattr(g, AGNODE, Text("label"), Text(""));
    Agsym_t* width = agattr(g, AGNODE, Text("width"), Text("1"));
    Agsym_t* height = agattr(g, AGNODE, Text("height"), Text("0.3"));

    std::vector<Agnode_t*> nodes;
    nodes.reserve(request.nodeSizes.size());
    for (std::size_t i = 0; i < request.nodeSizes.size(); ++i) {
        const std::string name = NodeName(i);
        Agnode_t* node = agnode(g, Text(name.c_str()), 1);
        agxset(node, width, Text(Inches(request.nodeSizes[i].width()).c_str()));
        agxset(node, height, Text(Inches(request.nodeSizes[i].height()).c_str()));
        nodes.push_back(node);
    }
    std::vector<Agedge_t*> edges;
    edges.reserve(request.edges.size());
    for (const LayoutEdgeRequest& edge : request.edges) {
        // A nameless edge in a graph that is not strict is always a new one,
        // so an interface and an implementation use of one unit stay two.
        edges.push_back(agedge(g, nodes.at(edge.from), nodes.at(edge.to), nullptr, 1));
    }

    if (gvLayout(holder_->context.get(), g, EngineName(result.engine)) != 0) {
        if (result.error.empty()) result.error = "layout failed";
        return result;
    }
    {
        const graphviz::LayoutHolder layout(holder_->context.get(), g);
        const boxf box = GD_bb(g);
        const double top = box.UR.y;
        result.bounds = QRectF(QPointF(box.LL.x, 0), QPointF(box.UR.x, top - box.LL.y));
        result.centres.reserve(nodes.size());
        for (Agnode_t* node : nodes) result.centres.push_back(ScreenPoint(ND_coord(node), top));
        result.edges.resize(edges.size());
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const splines* route = ED_spl(edges[i]);
            EdgeRoute& out = result.edges[i];
            if (route == nullptr || route->size == 0) {
                // Left unrouted (some engines skip loops): a straight line.
                out.points = {result.centres[request.edges[i].from],
                              result.centres[request.edges[i].to]};
                continue;
            }
            const bezier& curve = route->list[0];
            for (int p = 0; p < curve.size; ++p)
                out.points.push_back(ScreenPoint(curve.list[p], top));
            if (curve.eflag != 0) {
                out.hasArrow = true;
                out.arrowTip = ScreenPoint(curve.ep, top);
            }
        }
    }
    return result;
}

}  // namespace pasdeps
