#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>

#include "GraphTestHelpers.h"
#include "analysis/Butterfly.h"
#include "analysis/GraphQueries.h"
#include "ui/graph/ButterflyLayout.h"
#include "ui/graph/GraphView.h"
#include "ui/graph/NeighbourhoodPicture.h"

namespace pasdeps::testing {
namespace {

// Around C: C uses U1 in both sections, U2, the external X and M, which
// uses C back. U1 uses U3, U3 uses P1 (a cycle C-U1-U3-P1 through C), U2
// uses X (two of C's uses linked). P1 and P2 use C, Q uses P1, P2 also uses
// U2 (a user linked to a use). R uses Q.
enum : NodeId { C, U1, U2, U3, M, P1, P2, Q, R, X };
GraphSpec AroundC() {
    return {{"C", "U1", "U2", "U3", "M", "P1", "P2", "Q", "R"},
            {"X"},
            {Uses(C, U1), UsesInImplementation(C, U1), Uses(C, U2), Uses(C, X), Uses(C, M),
             Uses(M, C), Uses(U1, U3), Uses(U3, P1), Uses(U2, X), Uses(P1, C), Uses(P2, C),
             Uses(Q, P1), Uses(P2, U2), Uses(R, Q)}};
}

// Where each shown node stands, by name, and the edges drawn as "from>to"
// ("from>>to" for an implementation use), "!" after those in a cycle.
struct Drawn {
    std::map<std::string, int> columns;
    std::set<std::string> edges;
};

Drawn DrawnOf(const NeighbourhoodPicture& picture) {
    Drawn drawn;
    for (const PictureNode& node : picture.nodes)
        drawn.columns[node.label.toStdString()] = node.column;
    for (const PictureEdge& edge : picture.edges) {
        drawn.edges.insert(picture.nodes[edge.from].label.toStdString() +
                           (edge.implementation ? ">>" : ">") +
                           picture.nodes[edge.to].label.toStdString() + (edge.inCycle ? "!" : ""));
    }
    return drawn;
}

// Which nodes and edges a butterfly keeps is the core's (analysis tests);
// the picture adds names, kinds and the edges' styles.
TEST(ButterflyPicture, NamesTheNodesAndStylesTheEdges) {
    const UnitGraph graph = MakeGraph(AroundC());
    ButterflyRequest request;
    request.centre = C;
    request.maxNodes = 6;
    const Butterfly butterfly = ButterflyOf(graph, request);
    const NeighbourhoodPicture picture = PictureOf(graph, butterfly, EdgesInCycles(graph));
    const Drawn drawn = DrawnOf(picture);
    EXPECT_EQ(drawn.columns, (std::map<std::string, int>{
                                 {"C", 0}, {"U1", 1}, {"U2", 1}, {"X", 1}, {"M", 1}, {"P1", -1}}));
    EXPECT_EQ(drawn.edges,
              (std::set<std::string>{"C>U1!", "C>>U1!", "C>U2", "C>X", "C>M!", "M>C!", "P1>C!"}));
    ASSERT_EQ(picture.nodes.size(), butterfly.nodes.size());
    for (std::size_t i = 0; i < picture.nodes.size(); ++i) {
        EXPECT_EQ(picture.nodes[i].node, butterfly.nodes[i].node);
        EXPECT_EQ(picture.nodes[i].kind, graph.nodes[butterfly.nodes[i].node].kind);
    }
    EXPECT_EQ(picture.omittedNodes, 1u);  // P2
    EXPECT_EQ(picture.omittedEdges, butterfly.omittedEdges);
}

// The butterfly of AroundC at depth 2, laid out.
struct LaidOut {
    LaidOut() {
        ButterflyRequest butterfly;
        butterfly.centre = C;
        butterfly.depth = 2;
        picture = PictureOf(graph, ButterflyOf(graph, butterfly), {});
        for (std::size_t i = 0; i < picture.nodes.size(); ++i) {
            request.nodeSizes.emplace_back(40 + 8 * picture.nodes[i].label.size(), 24);
            request.columns.push_back(picture.nodes[i].column);
        }
        for (const PictureEdge& edge : picture.edges) request.edges.push_back({edge.from, edge.to});
        layout = GraphvizContext().LayOut(request);
    }
    QRectF Box(std::size_t node) const {
        const QSizeF size = request.nodeSizes[node];
        return QRectF(layout.centres[node] - QPointF(size.width() / 2, size.height() / 2), size);
    }

    UnitGraph graph = MakeGraph(AroundC());
    NeighbourhoodPicture picture;
    LayoutRequest request;
    GraphLayout layout;
};

TEST(Butterfly, LaysOutColumnsLeftToRightWithoutOverlapsAndParallelEdgesApart) {
    const LaidOut laid;
    ASSERT_EQ(laid.layout.engine, LayoutEngine::Butterfly);
    ASSERT_EQ(laid.layout.centres.size(), laid.picture.nodes.size());
    ASSERT_EQ(laid.layout.edges.size(), laid.picture.edges.size());
    const std::size_t count = laid.picture.nodes.size();
    for (std::size_t a = 0; a < count; ++a) {
        EXPECT_TRUE(laid.layout.bounds.contains(laid.Box(a))) << a;
        for (std::size_t b = 0; b < count; ++b) {
            const int columnA = laid.picture.nodes[a].column;
            const int columnB = laid.picture.nodes[b].column;
            if (columnA < columnB) {
                EXPECT_LT(laid.Box(a).right(), laid.Box(b).left()) << a << " " << b;
            }
            if (a < b) {
                EXPECT_FALSE(laid.Box(a).intersects(laid.Box(b))) << a << " " << b;
            }
        }
    }
    // C -> U1 in both sections and M -> C back beside C -> M: each pair's
    // edges start and end at different points.
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::size_t>> byPair;
    for (std::size_t e = 0; e < laid.picture.edges.size(); ++e) {
        const PictureEdge& edge = laid.picture.edges[e];
        byPair[std::minmax(edge.from, edge.to)].push_back(e);
    }
    std::size_t pairs = 0;
    for (const auto& [ends, edges] : byPair) {
        if (edges.size() < 2) continue;
        ++pairs;
        const EdgeRoute& one = laid.layout.edges[edges[0]];
        const EdgeRoute& other = laid.layout.edges[edges[1]];
        ASSERT_EQ(one.points.size(), 4u);
        EXPECT_NE(one.points, other.points);
        // Apart where they leave the box on one side and where they enter.
        const auto sameSpot = [](QPointF p, QPointF q) { return (p - q).manhattanLength() < 3; };
        const bool sameDirection =
            laid.picture.edges[edges[0]].from == laid.picture.edges[edges[1]].from;
        const QPointF otherStart = sameDirection ? other.points.front() : other.points.back();
        EXPECT_FALSE(sameSpot(one.points.front(), otherStart));
    }
    EXPECT_EQ(pairs, 2u);
}

TEST(Butterfly, TheViewShowsEveryUnitAsANamedAccessibleChildWithTheCentreSelected) {
    const LaidOut laid;
    GraphView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.Show(laid.picture, laid.layout);
    // At its own size: a picture wider than the view scrolls instead.
    EXPECT_DOUBLE_EQ(view.transform().m11(), 1.0);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), static_cast<int>(laid.picture.nodes.size()));
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->text(QAccessible::Name), laid.picture.nodes[i].label) << i;
        EXPECT_EQ(item->role(), QAccessible::ListItem) << i;
        EXPECT_TRUE(item->state().selectable) << i;
        EXPECT_EQ(item->state().selected, i == 0) << i;
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->parent(), list);
    }
    // Pressing an item is a click on its box.
    QSignalSpy clicked(&view, &GraphView::NodeClicked);
    QAccessibleActionInterface* press = list->child(2)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<std::size_t>(), 2u);

    // "Вписать" shrinks it into the view.
    view.FitAll();
    EXPECT_LT(view.transform().m11(), 1.0);
    EXPECT_TRUE(QRectF(view.viewport()->rect())
                    .adjusted(-1, -1, 1, 1)
                    .contains(view.mapFromScene(view.sceneRect()).boundingRect()));

    QAccessibleInterface* first = list->child(0);
    view.Clear();
    EXPECT_EQ(list->childCount(), 0);
    EXPECT_FALSE(first->isValid());
}

}  // namespace
}  // namespace pasdeps::testing
