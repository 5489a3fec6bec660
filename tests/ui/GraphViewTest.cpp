/*
 * Checks how a unit graph becomes a picture on screen and in a saved image. The view tests write a
 * graph by hand, turn all of it into a picture and give that to Shown, which has the boxes
 * measured, lays them out and puts them in a view. Where a test needs single items, it finds them
 * in the scene by the kind and index stored in their data. Those indices follow the picture's
 * nodes and edges, so the expected values rest on the order MakeGraph produces.
 */
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QPen>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>
#include <numeric>

#include "GraphTestHelpers.h"
#include "support/TempFolder.h"
#include "ui/common/DisplayText.h"
#include "ui/graph/GraphLayout.h"
#include "ui/graph/GraphView.h"
#include "ui/graph/NeighbourhoodPicture.h"

namespace pasdeps::testing {
namespace {

// A small neighbourhood around A: A and B use each other (B through its
// implementation, so both edges lie in a cycle), A uses C in its
// implementation and the external SysUtils, D uses A.
GraphSpec SmallSpec(std::string nameOfB = "B") {
    // The edges name nodes by position, modules first and externals after them: A is 0, B 1, C 2,
    // D 3 and SysUtils 4. Uses(0, 4) is therefore A using SysUtils, and another module would move
    // SysUtils to 5.
    return {{"A", std::move(nameOfB), "C", "D"},
            {"SysUtils"},
            {Uses(0, 1), UsesInImplementation(1, 0), UsesInImplementation(0, 2), Uses(3, 0),
             Uses(0, 4)}};
}

// Which edges of SmallSpec lie in a cycle, in the order MakeGraph keeps them
// (grouped by their first end): A->B, A->C, A->SysUtils, B->A, D->A.
const std::vector<bool> kSmallInCycle = {true, false, false, true, false};

// Takes every node and edge, each named by its index in the graph. inCycle is handed on as it is
// and follows the order of graph.edges, which MakeGraph has sorted, not that of the spec.
NeighbourhoodPicture WholePicture(const UnitGraph& graph, const std::vector<bool>& inCycle) {
    std::vector<NodeId> nodes(graph.nodes.size());
    std::iota(nodes.begin(), nodes.end(), 0);
    std::vector<std::size_t> edges(graph.edges.size());
    std::iota(edges.begin(), edges.end(), 0);
    return PictureOf(graph, nodes, edges, inCycle);
}

// The picture laid out and shown in a view of its own.
struct Shown {
    // The view measures the boxes before they are laid out, so that the layout leaves room for the
    // names as the view will draw them. The size of 500 by 400 is what puts the wheel test's point
    // (250, 200) in the middle.
    explicit Shown(const NeighbourhoodPicture& p) : picture(p) {
        LayoutRequest request;
        request.nodeSizes = view.BoxSizes(picture);
        for (const PictureEdge& edge : picture.edges) request.edges.push_back({edge.from, edge.to});
        layout = GraphvizContext().LayOut(request);
        view.resize(500, 400);
        view.Show(picture, layout);
    }

    // QGraphicsScene returns items in stacking order, so a position in this list says nothing
    // about the node or edge; callers go by kItemIndexKey.
    std::vector<QGraphicsItem*> Items(GraphView::GraphItemKind kind) const {
        std::vector<QGraphicsItem*> items;
        for (QGraphicsItem* item : view.scene()->items())
            if (item->data(GraphView::kItemKindKey).toInt() == kind) items.push_back(item);
        return items;
    }

    // Gives nullptr when no box carries the index.
    QGraphicsItem* Node(std::size_t index) const {
        for (QGraphicsItem* item : Items(GraphView::NodeItem))
            if (item->data(GraphView::kItemIndexKey).toULongLong() == index) return item;
        return nullptr;
    }

    NeighbourhoodPicture picture;
    GraphLayout layout;
    GraphView view;
};

QString LabelOf(const QGraphicsItem* node) {
    for (const QGraphicsItem* child : node->childItems())
        if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(child))
            return text->text();
    return {};
}

TEST(GraphView, DrawsBoxesAndEdgesStyledBySectionAndCycle) {
    const UnitGraph graph = MakeGraph(SmallSpec());
    const Shown shown(WholePicture(graph, kSmallInCycle));
    ASSERT_EQ(shown.layout.error, "");
    EXPECT_EQ(shown.layout.engine, LayoutEngine::Layered);

    const auto nodes = shown.Items(GraphView::NodeItem);
    ASSERT_EQ(nodes.size(), 5u);
    std::vector<QRectF> boxes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const QGraphicsItem* node = shown.Node(i);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(LabelOf(node), shown.picture.nodes[i].label);
        // The name fits inside its box.
        const QGraphicsItem* text = node->childItems().front();
        EXPECT_TRUE(node->boundingRect().contains(text->mapRectToParent(text->boundingRect())));
        boxes.push_back(node->sceneBoundingRect());
    }
    // Each pair is compared once. One box is shrunk by 2 on every side, so boxes that only touch,
    // or overlap by a hair, still pass.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].adjusted(2, 2, -2, -2).intersects(boxes[j])) << i << " " << j;

    struct EdgeLook {
        bool dashed;
        bool red;
    };
    // A->B, A->C (implementation), A->SysUtils, B->A (implementation), D->A.
    const std::vector<EdgeLook> expected = {
        {false, true}, {true, false}, {false, false}, {true, true}, {false, false}};
    const auto edges = shown.Items(GraphView::EdgeItem);
    ASSERT_EQ(edges.size(), expected.size());
    // The stored index picks the expected look, whatever order the items come in: index 3 is B->A,
    // named in an implementation and part of a cycle, so dashed and red.
    for (const QGraphicsItem* item : edges) {
        const auto index = item->data(GraphView::kItemIndexKey).toULongLong();
        const auto* path = dynamic_cast<const QGraphicsPathItem*>(item);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->pen().style() == Qt::DashLine, expected.at(index).dashed) << index;
        EXPECT_EQ(path->pen().color() == QColor(Qt::red), expected.at(index).red) << index;
        EXPECT_FALSE(path->path().isEmpty()) << index;
        EXPECT_EQ(path->childItems().size(), 1) << "arrowhead of edge " << index;
    }
}

// A tree of n nodes has n - 1 edges, and what goes beyond counts as extra. At kLayeredMaxNodes
// nodes the rows stand on both sides of the limit for extra edges; one node more turns even a
// plain tree radial.
TEST(GraphView, ChoosesTheLayeredEngineOnlyForSmallNearTrees) {
    struct Row {
        const char* name;
        std::size_t nodes, edges;
        LayoutEngine engine;
    };
    const Row rows[] = {
        {"one node", 1, 0, LayoutEngine::Layered},
        {"largest layered tree", kLayeredMaxNodes, kLayeredMaxNodes - 1, LayoutEngine::Layered},
        {"most extra edges", kLayeredMaxNodes, kLayeredMaxNodes - 1 + kLayeredMaxExtraEdges,
         LayoutEngine::Layered},
        {"one extra edge too many", kLayeredMaxNodes, kLayeredMaxNodes + kLayeredMaxExtraEdges,
         LayoutEngine::Radial},
        {"one node too many", kLayeredMaxNodes + 1, kLayeredMaxNodes, LayoutEngine::Radial},
        {"capped star", kMaxPictureNodes, kMaxPictureNodes - 1, LayoutEngine::Radial},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChooseEngine(row.nodes, row.edges), row.engine) << row.name;
}

// 200 nodes, a star around node 0 with 300 more edges among the leaves: the
// case that takes a layered layout seconds.
UnitGraph DenseStar() {
    GraphSpec spec;
    for (int i = 0; i < 200; ++i) spec.modules.push_back("Unit" + std::to_string(i));
    for (NodeId leaf = 1; leaf < 200; ++leaf) spec.edges.push_back(Uses(0, leaf));
    // Both remainders run from 0 to 198, so with 1 added the ends are leaves and never node 0. k =
    // 0 gives 1->12, and k = 199 gives it again; a repeated pair still counts as an edge, which
    // makes 199 + 300 = 499 in all.
    for (NodeId k = 0; k < 300; ++k)
        spec.edges.push_back(Uses(1 + k % 199, 1 + (k * 37 + 11) % 199));
    return MakeGraph(spec);
}

TEST(GraphView, LaysOutADenseStarRadiallyWithoutOverlaps) {
    const UnitGraph graph = DenseStar();
    const Shown shown(WholePicture(graph, {}));
    ASSERT_EQ(shown.layout.error, "");
    EXPECT_EQ(shown.layout.engine, LayoutEngine::Radial);
    ASSERT_EQ(shown.Items(GraphView::NodeItem).size(), 200u);
    EXPECT_EQ(shown.Items(GraphView::EdgeItem).size(), graph.edges.size());
    std::vector<QRectF> boxes;
    for (std::size_t i = 0; i < 200; ++i) boxes.push_back(shown.Node(i)->sceneBoundingRect());
    std::size_t overlaps = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            overlaps += boxes[i].adjusted(2, 2, -2, -2).intersects(boxes[j]) ? 1 : 0;
    EXPECT_EQ(overlaps, 0u);
}

TEST(GraphView, ClickOnABoxReportsItsNodeAndADragDoesNot) {
    const UnitGraph graph = MakeGraph(SmallSpec());
    Shown shown(WholePicture(graph, kSmallInCycle));
    shown.view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.view));
    QSignalSpy clicked(&shown.view, &GraphView::NodeClicked);
    // Brings the box into view first and maps it to the viewport afterwards, since centring can
    // scroll and so move every box.
    const auto at = [&](std::size_t node) {
        shown.view.centerOn(shown.Node(node));
        return shown.view.mapFromScene(shown.Node(node)->sceneBoundingRect().center());
    };

    QTest::mouseClick(shown.view.viewport(), Qt::LeftButton, {}, at(2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().at(0).value<std::size_t>(), 2u);

    // takeFirst has emptied the spy, so the count of 0 below speaks for the drag alone.
    const QPoint start = at(3);
    QTest::mousePress(shown.view.viewport(), Qt::LeftButton, {}, start);
    QTest::mouseMove(shown.view.viewport(), start + QPoint(60, 40));
    QTest::mouseRelease(shown.view.viewport(), Qt::LeftButton, {}, start + QPoint(60, 40));
    EXPECT_EQ(clicked.count(), 0);
}

TEST(GraphView, WheelZoomsInAndOutButNeverBelowItsOwnSize) {
    const UnitGraph graph = MakeGraph(SmallSpec());
    Shown shown(WholePicture(graph, kSmallInCycle));
    const double before = shown.view.transform().m11();
    const QPointF middle(250, 200);
    // An angle delta of 120 is one notch of a usual wheel: two notches in here, then four out.
    // Going out further than in is what shows that zooming stops at the starting scale instead of
    // passing it.
    QWheelEvent up(middle, shown.view.mapToGlobal(middle.toPoint()), {}, QPoint(0, 240),
                   Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shown.view.viewport(), &up);
    const double zoomed = shown.view.transform().m11();
    EXPECT_GT(zoomed, before);
    QWheelEvent down(middle, shown.view.mapToGlobal(middle.toPoint()), {}, QPoint(0, -480),
                     Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(shown.view.viewport(), &down);
    EXPECT_LT(shown.view.transform().m11(), zoomed);
    EXPECT_DOUBLE_EQ(shown.view.transform().m11(), before);  // the names' own size
}

bool IsWellFormedSvg(const QByteArray& bytes) {
    QXmlStreamReader reader(bytes);
    bool sawSvg = false;
    // The reader has to go to the end, because an error may stand anywhere in the bytes; atEnd is
    // also true once an error has stopped it, so broken input cannot hold the loop.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QStringLiteral("svg")) sawSvg = true;
    }
    return !reader.hasError() && sawSvg;
}

TEST(GraphView, SavesPngAndSvgAndReportsAFileItCannotWrite) {
    // B's name is Windows-1251 bytes, no UTF-8: shown through Latin-1.
    const std::string cp1251 = "\xCF\xF0\xE8\xEC\xE5\xF0";
    const UnitGraph graph = MakeGraph(SmallSpec(cp1251));
    const Shown shown(WholePicture(graph, kSmallInCycle));
    ASSERT_EQ(shown.layout.error, "");
    EXPECT_EQ(LabelOf(shown.Node(1)), DisplayText(cp1251));
    EXPECT_EQ(LabelOf(shown.Node(1)).size(), 6);

    const TempFolder folder;
    const QString png = QString::fromStdString((folder.Path() / "n.png").string());
    // The ending is in capitals and still has to give an SVG.
    const QString svg = QString::fromStdString((folder.Path() / "n.SVG").string());
    ASSERT_TRUE(shown.view.SaveImage(png));
    ASSERT_TRUE(shown.view.SaveImage(svg));

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 50);
    EXPECT_GT(image.height(), 20);
    const std::string svgBytes = ReadFileBytes(folder.Path() / "n.SVG");
    EXPECT_TRUE(IsWellFormedSvg(QByteArray::fromStdString(svgBytes)));
    // Finding the names as UTF-8 text shows that they are written as characters, not as drawn
    // outlines.
    EXPECT_TRUE(QString::fromUtf8(svgBytes).contains(DisplayText(cp1251)));
    EXPECT_TRUE(QString::fromUtf8(svgBytes).contains(QStringLiteral("SysUtils")));

    const QString nowhere = QString::fromStdString((folder.Path() / "no/such/n.png").string());
    EXPECT_FALSE(shown.view.SaveImage(nowhere));
    // The path was writable a moment ago, so it is the view with nothing to show that makes this
    // fail.
    GraphView empty;
    EXPECT_FALSE(empty.SaveImage(png));
}

}  // namespace
}  // namespace pasdeps::testing
