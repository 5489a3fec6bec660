#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetricsF>
#include <QGraphicsItem>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include "GraphTestHelpers.h"
#include "support/TempFolder.h"
#include "ui/graph/GraphPanel.h"

namespace pasdeps::testing {
namespace {

// A uses B and C (C in its implementation), B uses A back, D uses C.
GraphSpec ChainSpec() {
    return {
        {"A", "B", "C", "D"}, {}, {Uses(0, 1), UsesInImplementation(0, 2), Uses(1, 0), Uses(3, 2)}};
}

// One unit used by `leaves` others.
GraphSpec StarSpec(int leaves) {
    GraphSpec spec;
    spec.modules.push_back("Centre");
    for (int i = 1; i <= leaves; ++i) {
        spec.modules.push_back("Leaf" + std::to_string(i));
        spec.edges.push_back(Uses(static_cast<NodeId>(i), 0));
    }
    return spec;
}

class GraphPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel_.resize(600, 500);
        panel_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
    }

    // Shows the unit and waits until its picture is there.
    void ShowAndWait(const std::string& path) {
        QSignalSpy shown(&panel_, &GraphPanel::LayoutShown);
        panel_.ShowUnit(path);
        ASSERT_TRUE(shown.wait(30'000));
    }

    std::vector<QString> Labels() const {
        std::vector<QString> labels;
        for (const PictureNode& node : panel_.Picture().nodes) labels.push_back(node.label);
        return labels;
    }

    std::size_t Items(GraphView::GraphItemKind kind) const {
        std::size_t count = 0;
        for (const QGraphicsItem* item : panel_.View()->scene()->items())
            count += item->data(GraphView::kItemKindKey).toInt() == kind ? 1 : 0;
        return count;
    }

    GraphPanel panel_;
};

TEST_F(GraphPanelTest, DrawsTheNeighbourhoodOfTheChosenUnitToTheChosenDepth) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(ChainSpec())));
    EXPECT_EQ(panel_.StatusText(), QString::fromUtf8(kChooseUnitText));

    ShowAndWait("/src/B.pas");
    // B, then A (its neighbour); C lies two steps away.
    EXPECT_EQ(Labels(), (std::vector<QString>{"B", "A"}));
    EXPECT_EQ(Items(GraphView::NodeItem), 2u);
    EXPECT_EQ(Items(GraphView::EdgeItem), 2u);
    for (const PictureEdge& edge : panel_.Picture().edges) EXPECT_TRUE(edge.inCycle);
    EXPECT_EQ(panel_.StatusText(), "Модулей: 2, связей: 2.");

    QSignalSpy shown(&panel_, &GraphPanel::LayoutShown);
    panel_.SetDepth(3);
    ASSERT_TRUE(shown.wait(30'000));
    // B uses A, A uses C: both on one side. D uses C but neither uses nor
    // is used by B, so it is no part of B's butterfly.
    EXPECT_EQ(Labels(), (std::vector<QString>{"B", "A", "C"}));
    std::size_t dashed = 0, red = 0;
    for (const PictureEdge& edge : panel_.Picture().edges) {
        dashed += edge.implementation ? 1 : 0;
        red += edge.inCycle ? 1 : 0;
    }
    EXPECT_EQ(dashed, 1u);
    EXPECT_EQ(red, 2u);
    EXPECT_EQ(Items(GraphView::EdgeItem), 3u);

    // C's users: A and D, and B using A one step further. A -> B runs
    // against that flow and closes no cycle through C: drawn only once the
    // edges between neighbours are asked for.
    ShowAndWait("/src/C.pas");
    EXPECT_EQ(Labels(), (std::vector<QString>{"C", "A", "D", "B"}));
    const auto edgeCount = [&] { return panel_.Picture().edges.size(); };
    const std::size_t without = edgeCount();
    panel_.SetNeighbourEdges(true);
    ASSERT_TRUE(shown.wait(30'000));
    EXPECT_EQ(edgeCount(), without + 1);
}

TEST_F(GraphPanelTest, SaysWhyNothingIsDrawn) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(ChainSpec())));
    ShowAndWait("/src/A.pas");
    panel_.ShowUnit("/src/Unknown.pas");
    EXPECT_EQ(panel_.StatusText(), QString::fromUtf8(kNotInGraphText));
    EXPECT_TRUE(panel_.View()->IsEmpty());
    panel_.ShowUnit("");
    EXPECT_EQ(panel_.StatusText(), QString::fromUtf8(kChooseUnitText));
}

TEST_F(GraphPanelTest, CapsAHugeNeighbourhoodAndSaysHowMuchIsLeftOut) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(StarSpec(5000))));
    ShowAndWait("/src/Centre.pas");
    EXPECT_EQ(panel_.Picture().nodes.size(), kMaxPictureNodes);
    EXPECT_EQ(panel_.Picture().omittedNodes, 5001 - kMaxPictureNodes);
    EXPECT_EQ(Items(GraphView::NodeItem), kMaxPictureNodes);
    EXPECT_EQ(Items(GraphView::EdgeItem), kMaxPictureNodes - 1);
    EXPECT_EQ(panel_.StatusText(), "Модулей: 200, связей: 199. Не показано модулей: 4801.");
}

TEST_F(GraphPanelTest, TheBoxesLaidOutOnTheWorkerAreThoseDrawnInThePanelsFont) {
    // Names are measured away from the window's thread, in a font made from
    // the view's: a larger one than the default must not make boxes overlap.
    QFont large = panel_.font();
    large.setPointSizeF(large.pointSizeF() * 2.5);
    large.setItalic(true);
    panel_.setFont(large);
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(StarSpec(6))));
    ShowAndWait("/src/Centre.pas");
    std::vector<QRectF> boxes;
    for (const QGraphicsItem* item : panel_.View()->scene()->items())
        if (item->data(GraphView::kItemKindKey).toInt() == GraphView::NodeItem)
            boxes.push_back(item->sceneBoundingRect());
    ASSERT_EQ(boxes.size(), 7u);
    const std::vector<QSizeF> sizes = panel_.View()->BoxSizes(panel_.Picture());
    EXPECT_GT(sizes.at(1).height(), QFontMetricsF(QFont()).height() * 2);
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(boxes[a].intersects(boxes[b])) << a << " " << b;
}

TEST_F(GraphPanelTest, ShowsOnlyTheLatestOfQuickChoices) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(StarSpec(300))));
    QSignalSpy shown(&panel_, &GraphPanel::LayoutShown);
    panel_.ShowUnit("/src/Centre.pas");
    panel_.ShowUnit("/src/Leaf7.pas");
    ASSERT_TRUE(shown.wait(30'000));
    QTest::qWait(300);  // room for a late answer to the first choice
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(Labels(), (std::vector<QString>{"Leaf7", "Centre"}));
}

TEST_F(GraphPanelTest, ClickOnABoxMakesItTheCentreAndBackReturns) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(ChainSpec())));
    ShowAndWait("/src/B.pas");
    EXPECT_FALSE(panel_.BackAction()->isEnabled());
    QSignalSpy chosen(&panel_, &GraphPanel::UnitChosen);
    QSignalSpy shown(&panel_, &GraphPanel::LayoutShown);
    emit panel_.View()->NodeClicked(1);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).value<std::string>(), "/src/A.pas");
    ASSERT_TRUE(shown.wait(30'000));
    EXPECT_EQ(Labels().front(), "A");
    // The tree following the click changes nothing more.
    panel_.ShowUnit("/src/A.pas");
    EXPECT_EQ(Labels().front(), "A");

    ShowAndWait("/src/D.pas");  // chosen in the tree
    ASSERT_TRUE(panel_.BackAction()->isEnabled());
    EXPECT_EQ(panel_.BackAction()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    for (const char* previous : {"A", "B"}) {
        panel_.BackAction()->trigger();
        ASSERT_TRUE(shown.wait(30'000));
        EXPECT_EQ(Labels().front(), previous);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(chosen.takeFirst().at(0).value<std::string>(),
                  std::string("/src/") + previous + ".pas");
    }
    EXPECT_FALSE(panel_.BackAction()->isEnabled());

    // A new analysis forgets the earlier centres.
    ShowAndWait("/src/C.pas");
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(ChainSpec())));
    EXPECT_FALSE(panel_.BackAction()->isEnabled());
}

TEST_F(GraphPanelTest, SavesThroughTheChosenFileAndReportsAFailure) {
    panel_.SetFindings(FindGraphFindings(MakeAnalysis(ChainSpec())));
    ShowAndWait("/src/A.pas");
    const TempFolder folder;
    QString target = QString::fromStdString((folder.Path() / "a.png").string());
    std::vector<QString> errors;
    panel_.SetChooseFile([&](QWidget*) { return target; });
    panel_.SetReportError([&](QWidget*, const QString& message) { errors.push_back(message); });

    panel_.SaveAs();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(QImage(target).isNull());

    target = QString::fromStdString((folder.Path() / "missing" / "a.svg").string());
    panel_.SaveAs();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].contains(target));
}

TEST(GraphPanelEnd, GoesWhileALayoutRuns) {
    auto panel = std::make_unique<GraphPanel>();
    panel->show();
    panel->SetFindings(FindGraphFindings(MakeAnalysis(StarSpec(5000))));
    panel->ShowUnit("/src/Centre.pas");
    panel.reset();
    QTest::qWait(200);  // an answer posted before the end must not arrive anywhere
}

}  // namespace
}  // namespace pasdeps::testing
