// A large tree shown by ResultTreeView::Show is opened in slices, one per
// turn of the event loop; these cases check that the slices add up to the
// opened nodes of a tree opened at once, and that whatever arrives in
// between leaves a consistent tree.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <string>
#include <vector>

#include "UiTestHelpers.h"
#include "ui/tree/ResultTree.h"

namespace pasdeps::testing {
namespace {

using NodeId = ResultTreeModel::NodeId;

// A tree shaped like the analysis's: `units` units, each with an
// "Interface" node holding one name and a "Bidirection" node holding two;
// every unit whose number is not a multiple of `closedEvery` is opened with
// its "Bidirection" and all below it, the way BuildResultTree asks for.
BuiltResultTree WideTree(std::size_t units, std::size_t closedEvery, const std::string& prefix) {
    BuiltResultTree tree;
    tree.nodes.Reserve(units * 6, units);
    std::vector<NodeId> unitNodes;
    for (std::size_t u = 0; u < units; ++u)
        unitNodes.push_back(tree.nodes.AddChild(ResultTreeData::kRoot, prefix + std::to_string(u)));
    for (std::size_t u = 0; u < units; ++u) {
        const NodeId interface = tree.nodes.AddChild(unitNodes[u], "Interface");
        const NodeId mutual = tree.nodes.AddChild(unitNodes[u], "Bidirection");
        tree.nodes.AddChild(interface, "SysUtils");
        tree.nodes.AddChild(mutual, "X");
        tree.nodes.AddChild(mutual, "Y");
        if (u % closedEvery == 0) continue;
        tree.openings.push_back({unitNodes[u], false});
        tree.openings.push_back({mutual, true});
    }
    tree.nodes.Finish();
    return tree;
}

// The opened nodes of a view, by node.
std::vector<bool> OpenedNodes(const ResultTreeView& view) {
    std::vector<bool> opened(view.Model().NodeCount());
    for (NodeId node = 0; node < opened.size(); ++node) opened[node] = view.IsExpanded(node);
    return opened;
}

// The same tree in a view that opened it at once, node by node.
std::vector<bool> OpenedAtOnce(BuiltResultTree tree) {
    ResultTreeView view;
    ResultTreeData nodes = std::move(tree.nodes);
    view.Model().Adopt(nodes);
    for (const TreeOpening& opening : tree.openings) view.Expand(opening.node, opening.recursive);
    return OpenedNodes(view);
}

class ResultTreeOpening : public ::testing::Test {
protected:
    void SetUp() override {
        view_.resize(300, 400);
        view_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
    }

    void WaitUntilOpened() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view_.Opening(); }, 30'000));
    }

    ResultTreeView view_;
};

// 15,000 units with two openings each, every fifth unit closed: 24,000
// nodes to open, more than one slice.
constexpr std::size_t kUnits = 15'000;
constexpr std::size_t kClosedEvery = 5;

TEST_F(ResultTreeOpening, ALargeTreeOpensInSlicesToTheNodesOfAnOpeningAtOnce) {
    static_assert(kUnits * 2 * (kClosedEvery - 1) / kClosedEvery > ResultTreeView::kOpeningSlice);
    BuiltResultTree tree = WideTree(kUnits, kClosedEvery, "U");
    const std::vector<bool> expected = OpenedAtOnce(WideTree(kUnits, kClosedEvery, "U"));
    QSignalSpy opened(&view_, &ResultTreeView::Opened);

    view_.Show(tree.nodes, tree.openings);
    EXPECT_TRUE(view_.Opening());
    EXPECT_FALSE(view_.updatesEnabled()) << "the previous picture stays meanwhile";
    EXPECT_TRUE(opened.isEmpty());
    WaitUntilOpened();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(view_.updatesEnabled());
    EXPECT_EQ(OpenedNodes(view_), expected);

    // Laid out once the tree is whole: every opened row is there to scroll to.
    const QModelIndex last = view_.Model().IndexOf(view_.Model().NodeCount() - 1);
    view_.scrollTo(last);
    QApplication::processEvents();
    EXPECT_GT(view_.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view_.visualRect(last).intersects(view_.viewport()->rect()));
}

TEST_F(ResultTreeOpening, ASmallTreeIsOpenedAtOnce) {
    BuiltResultTree tree = WideTree(100, kClosedEvery, "U");
    const std::vector<bool> expected = OpenedAtOnce(WideTree(100, kClosedEvery, "U"));
    QSignalSpy opened(&view_, &ResultTreeView::Opened);
    view_.Show(tree.nodes, tree.openings);
    EXPECT_FALSE(view_.Opening());
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(OpenedNodes(view_), expected);
}

TEST_F(ResultTreeOpening, AnotherTreeEndsAnUnfinishedOpening) {
    for (const std::size_t secondUnits : {std::size_t{100}, kUnits}) {
        SCOPED_TRACE(secondUnits);
        BuiltResultTree first = WideTree(kUnits, kClosedEvery, "U");
        BuiltResultTree second = WideTree(secondUnits, 3, "V");
        const std::vector<bool> expected = OpenedAtOnce(WideTree(secondUnits, 3, "V"));
        view_.Show(first.nodes, first.openings);
        ASSERT_TRUE(view_.Opening());
        QApplication::processEvents();  // perhaps a slice or two of the first tree

        view_.Show(second.nodes, second.openings);
        EXPECT_EQ(second.nodes.NodeCount(), kUnits * 6) << "the first tree came back";
        WaitUntilOpened();
        EXPECT_TRUE(view_.updatesEnabled());
        EXPECT_EQ(OpenedNodes(view_), expected);
        EXPECT_EQ(view_.Model().Text(view_.Model().Child(ResultTreeModel::kRoot, 0)), "V0");
    }
}

TEST_F(ResultTreeOpening, ARebuildEndsAnUnfinishedOpening) {
    BuiltResultTree tree = WideTree(kUnits, kClosedEvery, "U");
    view_.Show(tree.nodes, tree.openings);
    ASSERT_TRUE(view_.Opening());
    auto modules = MakeUnits({{"A", {"B"}, {}}, {"B", {}, {}}});
    ViewModulesList(modules.get(), &view_);
    EXPECT_FALSE(view_.Opening());
    EXPECT_TRUE(view_.updatesEnabled());
    QTest::qWait(50);  // a slice that was due finds nothing to open
    EXPECT_EQ(TreeText(view_),
              "A\n  Interface\n    B\n  Implimentation\n"
              "B\n  Interface\n  Implimentation\n");
}

TEST_F(ResultTreeOpening, ANodeMadeCurrentMeanwhileStaysCurrentWithoutAScroll) {
    BuiltResultTree tree = WideTree(kUnits, kClosedEvery, "U");
    const std::vector<bool> expected = OpenedAtOnce(WideTree(kUnits, kClosedEvery, "U"));
    view_.Show(tree.nodes, tree.openings);
    ASSERT_TRUE(view_.Opening());
    const QModelIndex far = view_.Model().index(static_cast<int>(kUnits) - 1, 0);
    view_.setCurrentIndex(far);
    view_.scrollTo(far);
    EXPECT_EQ(view_.verticalScrollBar()->value(), 0);
    WaitUntilOpened();
    EXPECT_EQ(view_.currentIndex(), far);
    EXPECT_EQ(OpenedNodes(view_), expected);
}

}  // namespace
}  // namespace pasdeps::testing
