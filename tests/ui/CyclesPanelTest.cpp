#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QListView>
#include <QSignalSpy>
#include <QTreeView>
#include <QtGlobal>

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

// Collects what the model tester reports instead of aborting.
class WarningCollector {
public:
    WarningCollector() {
        warnings.clear();
        previous_ = qInstallMessageHandler(&WarningCollector::Handle);
    }
    ~WarningCollector() { qInstallMessageHandler(previous_); }
    static inline QStringList warnings;

private:
    static void Handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && type != QtInfoMsg) warnings << message;
    }
    QtMessageHandler previous_;
};

TEST(CyclesPanel, ListsInterfaceCyclesFirstAndMarkedThenUnusedAndExternal) {
    WarningCollector collector;
    CyclesPanel panel;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&panel.CyclesList()),
                                      static_cast<QAbstractItemModel*>(&panel.UnusedList()),
                                      static_cast<QAbstractItemModel*>(&panel.ExternalList())})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning));
    panel.SetFindings(FindGraphFindings(MakeAnalysis(CyclesSpec())));
    const QString b = DisplayText(kB);
    const QString mark = QString::fromUtf8(kInterfaceCycleText);
    const QString any = QString::fromUtf8(kAnyCycleText);
    const std::vector<QString> cycles = {
        "A, " + b + " | " + mark, "  A | ", "  " + b + " | ", "  A | ",
        "A, " + b + " | " + any,  "  A | ", "  " + b + " | ", "  A | ",
        "C, D | " + any,          "  C | ", "  D | ",         "  C | ",
    };
    EXPECT_EQ(Rows(panel.CyclesList()), cycles);
    CyclesModel& model = panel.CyclesList();
    for (int row = 0; row < 3; ++row) {
        const bool red = model.index(row, 1).data(Qt::ForegroundRole).value<QColor>() == Qt::red;
        EXPECT_EQ(red, row == 0) << row;
    }
    EXPECT_EQ(model.index(0, 0, model.index(2, 0)).data(Qt::ToolTipRole).toString(),
              QString::fromUtf8(kShortestCycleTip));

    EXPECT_EQ(Rows(panel.UnusedList()), std::vector<QString>{"E"});
    EXPECT_EQ(panel.UnusedList().index(0, 0).data(Qt::ToolTipRole).toString(), "/src/E.pas");
    // Ordered without regard to case.
    const std::vector<QString> external = {"x | 2", "  C | ", "  E | ", "Y | 1", "  A | "};
    EXPECT_EQ(Rows(panel.ExternalList()), external);

    EXPECT_EQ(panel.tabText(0), "Циклы (3)");
    EXPECT_EQ(panel.tabText(1), "Не используются (1)");
    EXPECT_EQ(panel.tabText(2), "Внешние (2)");

    // A new analysis replaces everything; none leaves the lists empty.
    panel.SetFindings(nullptr);
    EXPECT_TRUE(Rows(panel.CyclesList()).empty());
    EXPECT_TRUE(Rows(panel.UnusedList()).empty());
    EXPECT_EQ(panel.tabText(2), "Внешние (0)");
    EXPECT_TRUE(collector.warnings.isEmpty()) << collector.warnings.join(u'\n').toStdString();
}

TEST(CyclesPanel, DoubleClickOnAModuleReportsItsFileAndOnOtherRowsNothing) {
    CyclesPanel panel;
    panel.show();
    panel.SetFindings(FindGraphFindings(MakeAnalysis(CyclesSpec())));
    Rows(panel.CyclesList());
    Rows(panel.ExternalList());
    Rows(panel.UnusedList());
    QSignalSpy chosen(&panel, &CyclesPanel::UnitChosen);
    const auto last = [&] { return chosen.takeLast().at(0).value<std::string>(); };
    CyclesModel& cycles = panel.CyclesList();
    ExternalsModel& external = panel.ExternalList();

    const QModelIndex component = cycles.index(2, 0);
    emit panel.Cycles()->doubleClicked(cycles.index(1, 0, component));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/D.pas");
    // The mark's column of a step stands for its row too.
    emit panel.Cycles()->doubleClicked(cycles.index(1, 1, cycles.index(0, 0)));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/" + kB + ".pas");

    emit panel.Cycles()->doubleClicked(component);               // a component names several
    emit panel.External()->doubleClicked(external.index(0, 0));  // an external has no file
    EXPECT_EQ(chosen.count(), 0);

    emit panel.External()->doubleClicked(external.index(1, 0, external.index(0, 0)));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/E.pas");
    emit panel.Unused()->doubleClicked(panel.UnusedList().index(0, 0));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(last(), "/src/E.pas");
}

// 50,000 units in one ring of interface uses, each also naming the external
// X; 3,000 units that use the ring and that nobody names.
GraphSpec LargeSpec() {
    constexpr NodeId kRing = 50'000;
    GraphSpec spec;
    for (NodeId i = 0; i < kRing; ++i) {
        spec.modules.push_back("RingUnitWithALongishName" + std::to_string(i));
        spec.edges.push_back(Uses(i, (i + 1) % kRing));
    }
    for (NodeId i = 0; i < 3000; ++i) {
        spec.modules.push_back("Unused" + std::to_string(i));
        spec.edges.push_back(Uses(kRing + i, i));
    }
    spec.externals.push_back("X");
    const auto x = static_cast<NodeId>(spec.modules.size());
    for (NodeId i = 0; i < kRing; ++i) spec.edges.push_back(Uses(i, x));
    return spec;
}

TEST(CyclesPanel, FiftyThousandUnitsGiveShortRowsThatAreMadeAChunkAtATime) {
    const auto findings = FindGraphFindings(MakeAnalysis(LargeSpec()));
    ASSERT_EQ(findings->cycles.size(), 2u);
    CyclesPanel panel;
    panel.resize(panel.sizeHint().width(), 400);
    panel.show();
    panel.SetFindings(findings);
    QApplication::processEvents();

    CyclesModel& cycles = panel.CyclesList();
    ASSERT_EQ(cycles.rowCount(), 2);  // the view asked for the top rows
    const QModelIndex component = cycles.index(0, 0);
    for (const int role : {Qt::DisplayRole, Qt::ToolTipRole}) {
        const QString text = component.data(role).toString();
        EXPECT_LE(text.size(), kMaxRowChars + 30) << text.toStdString();
        EXPECT_TRUE(text.startsWith("RingUnitWithALongishName0, ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("(модулей: 50000)")) << text.toStdString();
    }

    // Opened, the component shows a chunk of its shortest cycle (all 50,001
    // steps of it here), then the rest as the view reaches the end.
    // (The views and the model testers ask for chunks as they see fit; what
    // counts is that they stay far from all.)
    constexpr int kFewRows = 20 * kRowsPerFetch;
    EXPECT_TRUE(cycles.hasChildren(component));
    EXPECT_EQ(cycles.rowCount(component), 0);
    panel.Cycles()->expand(component);
    QApplication::processEvents();
    EXPECT_GE(cycles.rowCount(component), kRowsPerFetch);
    EXPECT_LE(cycles.rowCount(component), kFewRows);
    FetchAll(cycles, component);
    ASSERT_EQ(cycles.rowCount(component), 50'001);  // the ring is its own shortest cycle
    EXPECT_FALSE(cycles.hasChildren(cycles.index(50'000, 0, component)));

    // The mark's column starts inside the view, whatever the names' length.
    const QHeaderView* header = panel.Cycles()->header();
    EXPECT_LT(header->sectionViewportPosition(1), panel.Cycles()->viewport()->width());
    EXPECT_GT(header->sectionSize(1), 0);

    panel.setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_GE(panel.UnusedList().rowCount(), kRowsPerFetch);
    EXPECT_LE(panel.UnusedList().rowCount(), kFewRows);
    FetchAll(panel.UnusedList(), {});
    EXPECT_EQ(panel.UnusedList().rowCount(), 3000);

    ExternalsModel& external = panel.ExternalList();
    FetchAll(external, {});
    ASSERT_EQ(external.rowCount(), 1);
    EXPECT_EQ(external.index(0, 1).data().toString(), "50000");
    EXPECT_LE(external.rowCount(external.index(0, 0)), kFewRows);
    FetchAll(external, external.index(0, 0));
    EXPECT_EQ(external.rowCount(external.index(0, 0)), 50'000);
}

TEST(CyclesPanel, AComponentLargerThanItsShortestCycleOpensToAllMembersOnRequest) {
    // A -> B -> A, and B -> C -> D -> B, all in implementations: one
    // component of four, its shortest cycle through A two steps long.
    const GraphSpec spec = {
        {"A", "B", "C", "D"},
        {},
        {UsesInImplementation(0, 1), UsesInImplementation(1, 0), UsesInImplementation(1, 2),
         UsesInImplementation(2, 3), UsesInImplementation(3, 1)}};
    WarningCollector collector;
    CyclesPanel panel;
    QAbstractItemModelTester tester(&panel.CyclesList(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    panel.SetFindings(FindGraphFindings(MakeAnalysis(spec)));
    const std::vector<QString> expected = {
        "A, B, C, D | " + QString::fromUtf8(kAnyCycleText),
        "  A | ",
        "  B | ",
        "  A | ",
        "  " + QString::fromUtf8(kAllMembersText).arg(4) + " | ",
        "    A | ",
        "    B | ",
        "    C | ",
        "    D | ",
    };
    EXPECT_EQ(Rows(panel.CyclesList()), expected);
    CyclesModel& model = panel.CyclesList();
    const QModelIndex all = model.index(3, 0, model.index(0, 0));
    EXPECT_FALSE(all.data(kNodeRole).isValid());
    EXPECT_EQ(all.parent(), model.index(0, 0));
    EXPECT_EQ(model.index(2, 0, all).parent(), all);
    EXPECT_EQ(model.index(2, 0, all).data(kNodeRole).toULongLong(), 2u);
    panel.SetFindings(nullptr);
    EXPECT_TRUE(collector.warnings.isEmpty()) << collector.warnings.join(u'\n').toStdString();
}

TEST(CyclesPanel, ItsDefaultWidthShowsEveryTitleAndTheMark) {
    CyclesPanel panel;
    const auto findings = FindGraphFindings(MakeAnalysis(CyclesSpec()));
    panel.SetFindings(findings);
    panel.resize(panel.sizeHint().width(), 300);
    panel.show();
    QApplication::processEvents();
    int titles = 0;
    for (int tab = 0; tab < panel.count(); ++tab) titles += panel.tabBar()->tabRect(tab).width();
    EXPECT_LE(titles, panel.tabBar()->width());
    const QFontMetrics metrics(panel.Cycles()->font());
    EXPECT_GE(panel.Cycles()->header()->sectionSize(1),
              metrics.horizontalAdvance(QString::fromUtf8(kInterfaceCycleText)));
    EXPECT_LE(panel.Cycles()->header()->sectionViewportPosition(1) +
                  panel.Cycles()->header()->sectionSize(1),
              panel.Cycles()->viewport()->width());
}

}  // namespace
}  // namespace pasdeps::testing
