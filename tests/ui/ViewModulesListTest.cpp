/*
 * Checks the tree made from a list of units, comparing it as indented text in which " (open)"
 * marks the opened nodes. The parameterized cases run along two paths, ViewModulesList straight
 * into a view, and BuildResultTree followed by Show, and expect the same text from both. The
 * remaining tests cover groups made by hand and what a view keeps or loses over several calls.
 * Where a test wants the "Used by" and "Bidirection" groups derived, both passes have to run
 * before the tree is made, since the tree copies what the list holds at that moment.
 */
#include <gtest/gtest.h>

#include "UiTestHelpers.h"
#include "analysis/CrossReferences.h"
#include "ui/tree/ResultTree.h"

namespace pasdeps::testing {
namespace {

// One list of units and the text its tree must give. A unit is written as its name, the names in
// its interface clause and those in its implementation clause.
struct ShapeCase {
    std::string name;
    std::vector<UnitRow> units;
    bool derive;  // run both derivation passes first
    std::string expected;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

// Both parameterized tests below run once for each case of the suite.
class ViewModulesListShape : public ::testing::TestWithParam<ShapeCase> {};

// The row's units, with their groups when the row asks for them.
auto UnitsOf(const ShapeCase& c) {
    auto modules = MakeUnits(c.units);
    // "Used by" is derived before "Bidirection", the order in which the expected texts show the
    // two groups. Without the passes a unit has only its two clause nodes.
    if (c.derive) {
        BuildUsedByGroups(modules.get());
        BuildBidirectionGroups(modules.get());
    }
    return modules;
}

TEST_P(ViewModulesListShape, GivesTheTreeOfTheList) {
    const ShapeCase& c = GetParam();
    auto modules = UnitsOf(c);
    ResultTreeView view;
    ViewModulesList(modules.get(), &view);
    modules.reset();  // the tree keeps its own copies
    EXPECT_EQ(TreeText(view), c.expected);
}

// The window's path: the tree built apart (on the analysis thread there),
// then adopted by a view that shows another tree. It must give exactly the
// nodes, texts, order and opened nodes of ViewModulesList, and hand back the
// tree it replaced.
TEST_P(ViewModulesListShape, BuiltApartAndShownGivesTheSameTree) {
    const ShapeCase& c = GetParam();
    auto modules = UnitsOf(c);
    ResultTreeView view;
    // Two units that use each other, so the view starts with opened nodes; none of that state may
    // show in the new tree.
    auto previous = MakeUnits({{"Old", {"Older"}, {}}, {"Older", {"Old"}, {}}});
    BuildUsedByGroups(previous.get());
    BuildBidirectionGroups(previous.get());
    ViewModulesList(previous.get(), &view);
    // Taken before Show, which puts the old nodes into built and the new ones into the view. The
    // old tree has 16 nodes: per unit itself, four nodes below it and three names.
    const std::size_t previousNodes = view.Model().NodeCount();

    BuiltResultTree built = BuildResultTree(*modules);
    modules.reset();  // the built tree keeps its own copies
    // A build that failed carries its error in the result, so the nodes are used only after this
    // check.
    ASSERT_FALSE(built.error);
    // Trees this small are opened before Show returns, so the text can be compared without running
    // the event loop.
    view.Show(built.nodes, built.openings);
    EXPECT_EQ(TreeText(view), c.expected);
    EXPECT_EQ(built.nodes.NodeCount(), previousNodes);
}

// A unit is open exactly when its "Bidirection" group has an entry. Names are not merged: when A
// names B in both clauses, B stands twice in A's "Bidirection" and A twice in B's "Used by". Of
// two units called U, both are listed as used by X, but only the first uses X itself, so the
// second stays closed. A unit with an empty name still gets its node, seen as a blank line, and a
// used name such as C needs no unit of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewModulesListShape,
    ::testing::Values(
        ShapeCase{"MutualUseAcrossClauses",
                  {{"A", {"B"}, {}}, {"B", {}, {"A"}}},
                  true,
                  "A (open)\n"
                  "  Interface\n    B\n"
                  "  Implimentation\n"
                  "  Used by\n    B\n"
                  "  Bidirection (open)\n    B\n"
                  "B (open)\n"
                  "  Interface\n"
                  "  Implimentation\n    A\n"
                  "  Used by\n    A\n"
                  "  Bidirection (open)\n    A\n"},
        ShapeCase{"OneSidedUseStaysClosed",
                  {{"A", {"B"}, {}}, {"B", {}, {}}},
                  true,
                  "A\n  Interface\n    B\n  Implimentation\n  Used by\n  Bidirection\n"
                  "B\n  Interface\n  Implimentation\n  Used by\n    A\n  Bidirection\n"},
        ShapeCase{"NamedInBothClauses",
                  {{"A", {"B"}, {"B"}}, {"B", {"A"}, {}}},
                  true,
                  "A (open)\n"
                  "  Interface\n    B\n"
                  "  Implimentation\n    B\n"
                  "  Used by\n    B\n"
                  "  Bidirection (open)\n    B\n    B\n"
                  "B (open)\n"
                  "  Interface\n    A\n"
                  "  Implimentation\n"
                  "  Used by\n    A\n    A\n"
                  "  Bidirection (open)\n    A\n    A\n"},
        ShapeCase{"SameUnitTwiceOpensEachByItsOwnGroup",
                  {{"U", {"X"}, {}}, {"U", {}, {}}, {"X", {"U"}, {}}},
                  true,
                  "U (open)\n  Interface\n    X\n  Implimentation\n"
                  "  Used by\n    X\n  Bidirection (open)\n    X\n"
                  "U\n  Interface\n  Implimentation\n  Used by\n    X\n  Bidirection\n"
                  "X (open)\n  Interface\n    U\n  Implimentation\n"
                  "  Used by\n    U\n  Bidirection (open)\n    U\n"},
        ShapeCase{"WithoutGroupsOnlyTheClauses",
                  {{"A", {"B"}, {"C"}}, {"", {}, {}}},
                  false,
                  "A\n  Interface\n    B\n  Implimentation\n    C\n"
                  "\n  Interface\n  Implimentation\n"},
        ShapeCase{"EmptyListGivesEmptyTree", {}, true, ""}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// Groups made by hand, for shapes the derivation never gives.
TEST(ViewModulesList, OpensOnlyByBidirectionGroupsWithEntries) {
    auto modules = MakeUnits({{"Usedonly", {}, {}}, {"Twice", {}, {}}, {"Case", {}, {}}});
    // Entries under "Used by" do not open the unit, and neither does a "Bidirection" group without
    // entries.
    AddGroup(*modules->Items(0), "Used by", {"X", "Y"});
    AddGroup(*modules->Items(0), "Bidirection", {});
    // Two groups with the same caption stay separate nodes, and both are opened.
    AddGroup(*modules->Items(1), "Bidirection", {"P"});
    AddGroup(*modules->Items(1), "Bidirection", {"Q"});
    // The caption is compared with its case, so the small "b" makes this an ordinary group that
    // stays closed.
    AddGroup(*modules->Items(2), "bidirection", {"R"});
    ResultTreeView view;
    ViewModulesList(modules.get(), &view);
    EXPECT_EQ(TreeText(view),
              "Usedonly\n  Interface\n  Implimentation\n  Used by\n    X\n    Y\n  Bidirection\n"
              "Twice (open)\n  Interface\n  Implimentation\n"
              "  Bidirection (open)\n    P\n  Bidirection (open)\n    Q\n"
              "Case\n  Interface\n  Implimentation\n  bidirection\n    R\n");
}

class ViewModulesListState : public ::testing::Test {
protected:
    // Fills the one view of the fixture, so a second call within a test meets the tree and open
    // state of the first.
    void Show(const std::vector<UnitRow>& rows) {
        auto modules = MakeUnits(rows);
        BuildUsedByGroups(modules.get());
        BuildBidirectionGroups(modules.get());
        ViewModulesList(modules.get(), &view_);
    }
    ResultTreeView view_;
};

TEST_F(ViewModulesListState, AbsentListOrViewOrAGivenParentKeepTheTree) {
    // Mutual use gives opened nodes, so the comparisons below would also notice a lost open state.
    Show({{"A", {"B"}, {}}, {"B", {"A"}, {}}});
    const std::string before = TreeText(view_);
    ViewModulesList(nullptr, &view_);
    EXPECT_EQ(TreeText(view_), before);

    auto other = MakeUnits({{"C", {}, {}}});
    ViewModulesList(other.get(), nullptr);
    // A valid index as parent, here that of the first node, makes the call leave the view alone: C
    // is neither added below it nor put in place of the tree.
    ViewModulesList(other.get(), &view_, view_.Model().IndexOf(0));
    EXPECT_EQ(TreeText(view_), before);
}

TEST_F(ViewModulesListState, ASecondCallReplacesNodesAndOpenState) {
    Show({{"A", {"B"}, {}}, {"B", {"A"}, {}}});
    // Same names at the same places, but B no longer uses A. Open state carried over by name or by
    // position would show here as an " (open)".
    Show({{"A", {"B"}, {}}, {"B", {}, {}}});
    EXPECT_EQ(TreeText(view_),
              "A\n  Interface\n    B\n  Implimentation\n  Used by\n  Bidirection\n"
              "B\n  Interface\n  Implimentation\n  Used by\n    A\n  Bidirection\n");
}

TEST_F(ViewModulesListState, AnEditChangesOnlyThatNode) {
    // The label texts are shared in the arena; an edit must not reach the
    // same label of another unit.
    Show({{"A", {"B"}, {}}, {"B", {}, {}}});
    ResultTreeModel& model = view_.Model();
    // The inner call gives the first unit, A, and the outer one its first child, the "Interface"
    // node. B has a node with the same label, which must still read "Interface" after the edit.
    const auto interfaceOfA = model.Child(model.Child(ResultTreeModel::kRoot, 0), 0);
    ASSERT_TRUE(model.setData(model.IndexOf(interfaceOfA), QStringLiteral("Schnittstelle")));
    EXPECT_EQ(TreeText(view_),
              "A\n  Schnittstelle\n    B\n  Implimentation\n  Used by\n  Bidirection\n"
              "B\n  Interface\n  Implimentation\n  Used by\n    A\n  Bidirection\n");
}

TEST_F(ViewModulesListState, ChildlessNodesHaveNoExpandButton) {
    Show({{"A", {}, {}}});
    const ResultTreeModel& model = view_.Model();
    // A's "Interface" node, empty because A uses nothing. The clause nodes exist even then, which
    // is why the unit itself still has children.
    const QModelIndex interfaceNode = model.index(0, 0, model.index(0, 0));
    EXPECT_FALSE(model.hasChildren(interfaceNode));
    EXPECT_TRUE(model.flags(interfaceNode).testFlag(Qt::ItemNeverHasChildren));
    EXPECT_TRUE(model.hasChildren(model.index(0, 0)));
}

}  // namespace
}  // namespace pasdeps::testing
