// Cost of the graph panel's picture: Graphviz's layout of a 200-node
// neighbourhood (the panel's cap) and its drawing with Qt, the scene built
// and painted once into a view-sized image. Offscreen.
//
//   pasdeps-graph-bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <numeric>

#include "ui/graph/GraphLayout.h"
#include "ui/graph/GraphView.h"
#include "ui/graph/NeighbourhoodPicture.h"

namespace pasdeps::bench {
namespace {

// `nodes` units around unit 0: every other leaf uses the centre and the
// centre uses the rest; then `extraEdges` uses among the leaves, spread
// evenly, some of them through implementation clauses.
NeighbourhoodPicture Star(std::size_t nodes, std::size_t extraEdges) {
    NeighbourhoodPicture picture;
    for (std::size_t i = 0; i < nodes; ++i)
        picture.nodes.push_back(
            {static_cast<NodeId>(i), QStringLiteral("Unit%1").arg(i), ModuleKind::Unit});
    for (std::size_t leaf = 1; leaf < nodes; ++leaf)
        picture.edges.push_back(leaf % 2 ? PictureEdge{0, leaf, false, false}
                                         : PictureEdge{leaf, 0, false, false});
    const std::size_t leaves = nodes - 1;
    for (std::size_t k = 0; k < extraEdges; ++k) {
        const std::size_t from = 1 + k % leaves;
        std::size_t to = 1 + (k * 37 + 11) % leaves;
        if (to == from) to = 1 + to % leaves;
        picture.edges.push_back({from, to, k % 3 == 0, k % 7 == 0});
    }
    return picture;
}

void LayOutAndDraw(benchmark::State& state, std::size_t nodes, std::size_t extraEdges) {
    const NeighbourhoodPicture picture = Star(nodes, extraEdges);
    GraphView view;
    view.resize(800, 600);
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    LayoutRequest request;
    request.nodeSizes = view.BoxSizes(picture);
    for (const PictureEdge& edge : picture.edges) request.edges.push_back({edge.from, edge.to});
    const GraphvizContext context;
    GraphLayout layout;
    for (auto _ : state) {
        layout = context.LayOut(request);
        view.Show(picture, layout);
        QPainter painter(&canvas);
        view.render(&painter);
    }
    if (!layout.error.empty()) state.SkipWithError(layout.error.c_str());
    state.SetLabel(EngineName(layout.engine));
    state.counters["nodes"] = static_cast<double>(picture.nodes.size());
    state.counters["edges"] = static_cast<double>(picture.edges.size());
}

// The panel's cap: a unit with 199 neighbours, alone and with 300 more edges
// among them.
BENCHMARK_CAPTURE(LayOutAndDraw, Star200, kMaxPictureNodes, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayOutAndDraw, Star200With300More, kMaxPictureNodes, 300)
    ->Unit(benchmark::kMillisecond);
// The most edges a picture keeps.
BENCHMARK_CAPTURE(LayOutAndDraw, Star200AtTheEdgeCap, kMaxPictureNodes,
                  kMaxPictureEdges - (kMaxPictureNodes - 1))
    ->Unit(benchmark::kMillisecond);
// The largest pictures that still get the layered layout.
BENCHMARK_CAPTURE(LayOutAndDraw, LayeredLimit, kLayeredMaxNodes, kLayeredMaxExtraEdges)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayOutAndDraw, RadialJustBeyond, kLayeredMaxNodes, kLayeredMaxExtraEdges + 1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pasdeps::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
