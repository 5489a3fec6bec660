#include <gtest/gtest.h>

#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>

#include "GraphTestHelpers.h"
#include "ui/common/DisplayText.h"
#include "ui/graph/CyclesPanel.h"

namespace pasdeps::testing {
namespace {

// A and B name each other in their interfaces (the compiler rejects that);
// C and D through D's implementation; E uses A and the external x, which C
// names too; A uses the external Y. Nobody names E. B's name is Windows-1251.
const std::string kB = "\xC1\xE5\xF2\xE0";
GraphSpec CyclesSpec() {
    return {{"A", kB, "C", "D", "E"},
            {"x", "Y"},
            {Uses(0, 1), Uses(1, 0), Uses(2, 3), UsesInImplementation(3, 2), Uses(4, 0), Uses(4, 5),
             UsesInImplementation(2, 5), Uses(0, 6)}};
}

struct RowLook {
    QString text;
    QString kind;
    bool red;
    std::vector<QString> steps;
};

std::vector<RowLook> CycleRows(const QTreeWidget& tree) {
    std::vector<RowLook> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree.topLevelItem(i);
        RowLook row{
            item->text(0), item->text(1), item->foreground(0).color() == QColor(Qt::red), {}};
        for (int c = 0; c < item->childCount(); ++c) row.steps.push_back(item->child(c)->text(0));
        rows.push_back(row);
    }
    return rows;
}

TEST(CyclesPanel, ListsInterfaceCyclesFirstAndMarkedThenUnusedAndExternal) {
    CyclesPanel panel;
    panel.SetFindings(FindGraphFindings(MakeAnalysis(CyclesSpec())));
    // Hidden, it leaves the work for later.
    EXPECT_EQ(panel.Cycles()->topLevelItemCount(), 0);
    panel.show();
    const QString a = "A", b = DisplayText(kB), c = "C", d = "D";
    const QString interfaceText = QString::fromUtf8(kInterfaceCycleText);
    const QString anyText = QString::fromUtf8(kAnyCycleText);

    const std::vector<RowLook> rows = CycleRows(*panel.Cycles());
    ASSERT_EQ(rows.size(), 3u);
    const RowLook expected[] = {
        {a + ", " + b, interfaceText, true, {a, b, a}},
        {a + ", " + b, anyText, false, {a, b, a}},
        {c + ", " + d, anyText, false, {c, d, c}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, expected[i].text) << i;
        EXPECT_EQ(rows[i].kind, expected[i].kind) << i;
        EXPECT_EQ(rows[i].red, expected[i].red) << i;
        EXPECT_EQ(rows[i].steps, expected[i].steps) << i;
    }

    ASSERT_EQ(panel.Unused()->count(), 1);
    EXPECT_EQ(panel.Unused()->item(0)->text(), "E");

    const QTreeWidget& external = *panel.External();
    ASSERT_EQ(external.topLevelItemCount(), 2);
    EXPECT_EQ(external.topLevelItem(0)->text(0), "x");  // ordered without regard to case
    EXPECT_EQ(external.topLevelItem(0)->text(1), "2");
    ASSERT_EQ(external.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(external.topLevelItem(0)->child(0)->text(0), "C");
    EXPECT_EQ(external.topLevelItem(0)->child(1)->text(0), "E");
    EXPECT_EQ(external.topLevelItem(1)->text(0), "Y");

    EXPECT_EQ(panel.tabText(0), "Циклы (3)");
    EXPECT_EQ(panel.tabText(1), "Не используются (1)");
    EXPECT_EQ(panel.tabText(2), "Внешние (2)");

    // A new analysis replaces everything; none leaves the lists empty.
    panel.SetFindings(nullptr);
    EXPECT_EQ(panel.Cycles()->topLevelItemCount(), 0);
    EXPECT_EQ(panel.Unused()->count(), 0);
    EXPECT_EQ(panel.tabText(2), "Внешние (0)");
}

TEST(CyclesPanel, DoubleClickOnAModuleReportsItsFileAndOnOtherRowsNothing) {
    CyclesPanel panel;
    panel.show();
    panel.SetFindings(FindGraphFindings(MakeAnalysis(CyclesSpec())));
    QSignalSpy chosen(&panel, &CyclesPanel::UnitChosen);
    const auto last = [&] { return chosen.takeLast().at(0).value<std::string>(); };

    QTreeWidgetItem* component = panel.Cycles()->topLevelItem(2);
    emit panel.Cycles()->itemDoubleClicked(component->child(1), 0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/D.pas");
    emit panel.Cycles()->itemDoubleClicked(panel.Cycles()->topLevelItem(0)->child(1), 0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/" + kB + ".pas");

    emit panel.Cycles()->itemDoubleClicked(component, 0);  // a component names several
    emit panel.External()->itemDoubleClicked(panel.External()->topLevelItem(0), 0);  // no file
    EXPECT_EQ(chosen.count(), 0);

    emit panel.External()->itemDoubleClicked(panel.External()->topLevelItem(0)->child(1), 0);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/E.pas");
    emit panel.Unused()->itemDoubleClicked(panel.Unused()->item(0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/E.pas");
}

}  // namespace
}  // namespace pasdeps::testing
