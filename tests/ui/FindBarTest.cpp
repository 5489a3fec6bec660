/*
 * Tests the search for units at two levels: the byte-level name matching by itself, then the bar
 * working on a real tree. The match table hands UnitNameMatcher a search text and a name in raw
 * bytes. The fixture puts a FindBar under a ResultTreeView, drives it by key presses or direct
 * calls, and reads the result back from the tree's current index and the bar's position text.
 * Calling Fill again within a test replaces the tree under an open bar.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "UiTestHelpers.h"
#include "analysis/CrossReferences.h"
#include "ui/find/FindBar.h"
#include "ui/find/UnitNameMatcher.h"
#include "ui/tree/ResultTree.h"

namespace pasdeps::testing {
namespace {

struct MatchCase {
    // Becomes part of the gtest name through the generator below, so it must be unique and made of
    // letters and digits.
    std::string name;
    std::string unitName;  // bytes
    QString text;
    bool matches;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MatchCase;
// without it a failing case prints as raw bytes.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class UnitNameMatching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(UnitNameMatching, FollowsWhatTheTreeShows) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(UnitNameMatcher(c.text).Matches(c.unitName), c.matches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitNameMatching,
    ::testing::Values(
        MatchCase{"AsciiCaseIgnored", "SysUtils", "sYSu", true},
        MatchCase{"AnywhereInTheName", "Classes", "ASS", true},
        MatchCase{"WholeName", "Forms", "forms", true},
        MatchCase{"NotContained", "Forms", "Form1", false},
        MatchCase{"LongerThanTheName", "A", "AB", false},
        MatchCase{"EmptyTextMatchesNothing", "A", "", false},
        MatchCase{"Utf8Name", "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C",  // Модуль
                  QStringLiteral("одул"), true},
        // Only ASCII letters are folded.
        MatchCase{"CyrillicCaseCounts", "\xD0\x9C\xD0\xBE\xD0\xB4", QStringLiteral("МОД"), false},
        // Windows-1251 "Мод" is shown byte for byte as Latin-1: "Ìîä".
        MatchCase{"NotUtf8MatchedAsShown", "x\xCC\xEE\xE4", QStringLiteral("XÌî"), true},
        MatchCase{"NotUtf8NotMatchedByItsCyrillic", "\xCC\xEE\xE4", QStringLiteral("Мод"), false},
        // The UTF-8 bytes of "Ì" must not match the Latin-1 bytes of a name.
        MatchCase{"Utf8TextBytesNotMatchedInLatin1Name", "\xC3\x8C\xFF", QStringLiteral("Ì"),
                  false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

// The bar under a tree of units in a known order.
class FindBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* column = new QVBoxLayout(&window_);
        column->addWidget(tree_);
        column->addWidget(bar_);
        bar_->hide();
        // Three names contain "alp" once ASCII case is ignored: Alpha, alphabet and ALPHA2, in
        // that order. The counts and wrap-arounds below depend on this order.
        Fill({{"Alpha", {"Beta"}, {}},
              {"Beta", {}, {"Alpha"}},
              {"Gamma", {}, {}},
              {"alphabet", {}, {}},
              {"Delta", {}, {}},
              {"ALPHA2", {}, {}}});
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    void Fill(const std::vector<UnitRow>& rows) {
        auto modules = MakeUnits(rows);
        BuildUsedByGroups(modules.get());
        BuildBidirectionGroups(modules.get());
        ViewModulesList(modules.get(), tree_);
    }

    // Empty when nothing is current, because an invalid index yields no data.
    QString Current() const { return tree_->currentIndex().data().toString(); }

    // Must be declared before tree_ and bar_, whose initialisers take its address; as their parent
    // it also deletes them.
    QWidget window_;
    ResultTreeView* tree_ = new ResultTreeView(&window_);  // children of the window
    FindBar* bar_ = new FindBar(tree_, &window_);
};

TEST_F(FindBarTest, TypingSelectsTheFirstMatchAndEnterAndStepsGoRound) {
    bar_->Open();
    EXPECT_TRUE(bar_->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar_->Edit());
    const std::string treeBefore = TreeText(*tree_);
    QSignalSpy resets(&tree_->Model(), &QAbstractItemModel::modelReset);

    // The search runs at each key: "a" and "al" also find Alpha first, so the selection is already
    // there when "alp" is complete.
    QTest::keyClicks(bar_->Edit(), "alp");
    EXPECT_EQ(Current(), "Alpha");
    EXPECT_FALSE(tree_->currentIndex().parent().isValid());
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("1 из 3"));
    QTest::keyClick(bar_->Edit(), Qt::Key_Return);
    EXPECT_EQ(Current(), "alphabet");
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("2 из 3"));
    // From 2 of 3 the first step reaches ALPHA2, and the second wraps to Alpha.
    bar_->FindNext();
    bar_->FindNext();
    EXPECT_EQ(Current(), "Alpha") << "round the end";
    bar_->FindPrevious();
    EXPECT_EQ(Current(), "ALPHA2") << "round the start";
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("3 из 3"));

    QTest::keyClick(bar_->Edit(), Qt::Key_A);  // "alpa"
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("Не найдено"));
    EXPECT_EQ(Current(), "ALPHA2") << "the selection stays";
    // ALPHA2 is still selected and matches "alp" again, yet the search goes to Alpha: an edit
    // restarts it instead of continuing from the selection.
    QTest::keyClick(bar_->Edit(), Qt::Key_Backspace);
    EXPECT_EQ(Current(), "Alpha") << "a changed text starts from the top";

    EXPECT_EQ(TreeText(*tree_), treeBefore) << "no node opened or closed";
    EXPECT_EQ(resets.count(), 0) << "the tree is not rebuilt";
}

TEST_F(FindBarTest, EscapeClosesTheBarAndGivesTheFocusBack) {
    bar_->Open();
    QTest::keyClicks(bar_->Edit(), "gam");
    QTest::keyClick(bar_->Edit(), Qt::Key_Escape);
    EXPECT_FALSE(bar_->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), tree_);
    EXPECT_EQ(Current(), "Gamma") << "the found unit stays selected";
    bar_->Open();
    EXPECT_EQ(bar_->Edit()->selectedText(), "gam") << "reopened with its text selected";
}

TEST_F(FindBarTest, AUnitRenamedInPlaceIsFoundByItsNewName) {
    bar_->Open();
    QTest::keyClicks(bar_->Edit(), "delta");
    const QModelIndex delta = tree_->currentIndex();
    ASSERT_EQ(delta.data().toString(), "Delta");
    ASSERT_TRUE(tree_->model()->setData(delta, QStringLiteral("Epsilon")));
    // The edit already holds this text, so Search is called directly to look again without typing.
    // The old name must be gone from whatever the bar searches.
    bar_->Search(QStringLiteral("delta"));
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("Не найдено"));
    bar_->Search(QStringLiteral("psi"));
    EXPECT_EQ(Current(), "Epsilon");
}

TEST_F(FindBarTest, AfterANewTreeTheNextStepSearchesItFromTheTop) {
    bar_->Open();
    QTest::keyClicks(bar_->Edit(), "a");
    bar_->FindNext();
    // The old search stood at its second match. All three new names contain "a", so landing on
    // Zeta as 1 of 3 shows that the old position was dropped.
    Fill({{"Zeta", {}, {}}, {"Omega", {}, {}}, {"Kappa", {}, {}}});
    EXPECT_EQ(bar_->PositionText(), "");
    bar_->FindNext();
    EXPECT_EQ(Current(), "Zeta");
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("1 из 3"));
    // With no rows left, a step must report no match and leave no current index.
    Fill({});
    bar_->FindPrevious();
    EXPECT_EQ(bar_->PositionText(), QStringLiteral("Не найдено"));
    EXPECT_FALSE(tree_->currentIndex().isValid());
}

}  // namespace
}  // namespace pasdeps::testing
