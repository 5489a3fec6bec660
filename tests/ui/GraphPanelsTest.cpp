/*
 * Runs the main window with its cycles, graph and check panels against a settings file on disk.
 * Start builds the window, Analyse lets it work through a folder of small units and keeps the
 * resulting graph, and Exit tears the window and the settings manager down. Tests that follow
 * settings from one run to the next call Exit before they read or rewrite the file, then Start
 * again. The rest check that tree and panels follow each other's selection, that findings are
 * replaced and released, and that the window stays on the screen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GraphTestHelpers.h"
#include "UiTestHelpers.h"
#include "platform/FileRoutines.h"
#include "settings/SimpleSettingsManager.h"
#include "support/TempFolder.h"
#include "ui/graph/CyclesPanel.h"
#include "ui/graph/GraphPanel.h"
#include "ui/graph/GraphPanels.h"
#include "ui/window/LeakReport.h"
#include "ui/window/MainForm.h"

namespace pasdeps::testing {
namespace {

namespace fs = std::filesystem;

GraphPanels* PanelsOf(const TForm1& form) { return Named<GraphPanels>(form, "GraphPanels"); }

// The window with its panels, against the real settings file beside this
// test's executable.
class GraphPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Releases a settings manager left from before, so that the new window starts from the
        // missing file and not from values already held in memory.
        ReleaseSettingsManager();
        fs::remove(settingsFile_);
        ReportMemoryLeaksOnShutdown = false;
    }

    void TearDown() override {
        // A test may have called Exit itself; the repeat then finds no window to destroy. The live
        // counts are read only after this, since an open window would still own objects.
        Exit();
        fs::remove(settingsFile_);
        EXPECT_FALSE(LeakReportText(CurrentLiveCounts()).has_value());
    }

    // The reference is good until the next Exit. Message boxes are recorded in boxes_ instead of
    // being shown, so none can halt a test by waiting for a click.
    TForm1& Start() {
        TFormServices services;
        services.applicationTitle = "Pasdeps";
        services.showMessageBox = [this](QWidget*, const MessageBoxContent& content) {
            boxes_.push_back(content.text);
        };
        form_ = std::make_unique<TForm1>(std::move(services));
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        return *form_;
    }

    // Ends the run as the program does: window, then settings manager.
    void Exit() {
        form_.reset();
        ReleaseSettingsManager();
    }

    // Needs a started window. The analysis goes on after the click, so events are processed until
    // it reports its end. A failed assertion leaves only this helper; the calling test would go
    // on.
    void Analyse(const TempFolder& folder) {
        form_->DirectoryEdit->setText(QString::fromStdString(folder.Str()));
        form_->BitBtn1->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->AnalysisRunning(); }, 30'000));
        graph_ = form_->CurrentGraph();
        ASSERT_TRUE(graph_);
    }

    // Empty when no unit has that name. The tree and the panels look units up by path, while the
    // tests speak of them by name.
    std::string PathOf(const std::string& unit) const {
        for (const GraphNode& node : graph_->graph.nodes)
            if (node.name == unit) return node.path;
        return {};
    }

    // A node below a unit gives a marker instead of its text, since it may bear the name of
    // another unit and pass for it. With nothing selected the result is empty.
    QString CurrentTreeText() const {
        const QModelIndex current = form_->TreeView1->currentIndex();
        return current.parent().isValid() ? QStringLiteral("(not a unit)")
                                          : current.data().toString();
    }

    std::string SettingsText() const { return ReadFileBytes(settingsFile_); }

    const fs::path settingsFile_ = fs::path(ExtractFileDir(ExecutablePath())) / "Settings.ini";
    // Exit resets this in TearDown, while boxes_, which the window's message callback writes to,
    // still exists.
    std::unique_ptr<TForm1> form_;
    std::vector<QString> boxes_;
    std::shared_ptr<const UnitGraphAnalysis> graph_;
};

QStringList Titles(const QList<QAction*>& actions) {
    QStringList titles;
    for (const QAction* action : actions) titles.push_back(action->text());
    return titles;
}

TEST_F(GraphPanelsTest, ViewMenuFollowsFileAndThePanelsStartHidden) {
    TForm1& form = Start();
    EXPECT_EQ(Titles(form.MainMenu1->actions()), (QStringList{"Файл", "Вид"}));
    EXPECT_EQ(form.N1->actions().back()->text(), "Выход");
    QList<QAction*> entries = PanelsOf(form)->ViewMenu()->actions();
    EXPECT_EQ(Titles(entries), (QStringList{"Циклы", "Граф", "Проверка", "", "Назад"}));
    EXPECT_EQ(entries.back()->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    // Keeps the three panel entries and drops the separator, which has an empty title, and the
    // Back entry; those two are no check boxes for a panel.
    entries.resize(3);
    for (const QAction* entry : entries) {
        EXPECT_TRUE(entry->isCheckable());
        EXPECT_FALSE(entry->isChecked());
    }
    EXPECT_FALSE(PanelsOf(form)->CyclesDock()->isVisible());
    EXPECT_FALSE(PanelsOf(form)->GraphDock()->isVisible());
    EXPECT_FALSE(PanelsOf(form)->CheckDock()->isVisible());
    // Untouched panels leave the settings file as it always was.
    Exit();
    // The whole file is compared, so a panel or layout section written without the user having
    // touched anything would fail here.
    EXPECT_EQ(SettingsText(), "[Dirs]\r\nLastDir=\r\n");
}

TEST_F(GraphPanelsTest, ThePanelsShownAreRememberedInTheirOwnSection) {
    // The tests pick menu entries by position: 0 is the cycles panel, 1 the graph and 2 the check.
    PanelsOf(Start())->ViewMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(PanelsOf(*form_)->CyclesDock()->isVisible());
    Exit();
    EXPECT_NE(SettingsText().find("[Panels]\r\nCycles=1\r\n"), std::string::npos);

    TForm1& again = Start();
    EXPECT_TRUE(PanelsOf(again)->CyclesDock()->isVisible());
    EXPECT_TRUE(PanelsOf(again)->ViewMenu()->actions().at(0)->isChecked());
    EXPECT_FALSE(PanelsOf(again)->GraphDock()->isVisible());
    PanelsOf(again)->ViewMenu()->actions().at(1)->trigger();
    PanelsOf(again)->ViewMenu()->actions().at(0)->trigger();
    EXPECT_FALSE(PanelsOf(again)->CyclesDock()->isVisible());
    EXPECT_TRUE(PanelsOf(again)->GraphDock()->isVisible());
    Exit();
    // A panel hidden again is written as 0, not left out. The searched text ends after the graph's
    // line, so it says nothing about the check panel.
    EXPECT_NE(SettingsText().find("[Panels]\r\nCycles=0\r\nGraph=1\r\n"), std::string::npos);
}

// A and B name each other in their interfaces; C uses A.
void WriteCycleFixture(const TempFolder& folder) {
    folder.Write("A.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    folder.Write("B.pas", "unit B;\ninterface\nuses A;\nimplementation\nend.\n");
    folder.Write("C.pas", "unit C;\ninterface\nuses A;\nimplementation\nend.\n");
}

TEST_F(GraphPanelsTest, ADoubleClickedCycleMemberIsSelectedInTheTree) {
    const TempFolder folder;
    WriteCycleFixture(folder);
    PanelsOf(Start())->ViewMenu()->actions().at(0)->trigger();
    Analyse(folder);
    CyclesPanel& panel = *PanelsOf(*form_)->Cycles();
    CyclesModel& cycles = panel.CyclesList();
    // Rows are fetched before they are counted, here and for the cycle's members, so that the
    // counts don't depend on the model handing out its rows in portions.
    FetchAll(cycles, {});
    ASSERT_GE(cycles.rowCount(), 1);
    const QModelIndex interfaceCycle = cycles.index(0, 0);
    FetchAll(cycles, interfaceCycle);
    ASSERT_EQ(cycles.rowCount(interfaceCycle), 3);
    // Step 1 comes before step 0 so that the second double click has to move the selection instead
    // of finding it already in place.
    for (const int step : {1, 0}) {
        const QModelIndex member = cycles.index(step, 0, interfaceCycle);
        emit panel.Cycles()->doubleClicked(member);
        EXPECT_EQ(CurrentTreeText(), member.data().toString());
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(GraphPanelsTest, TheGraphFollowsTheTreeAndAClickedBoxSelectsItsUnit) {
    const TempFolder folder;
    WriteCycleFixture(folder);
    PanelsOf(Start())->ViewMenu()->actions().at(1)->trigger();
    Analyse(folder);
    GraphPanel* graph = PanelsOf(*form_)->Graph();
    QSignalSpy shown(graph, &GraphPanel::LayoutShown);

    ASSERT_TRUE(form_->SelectUnitInTree(PathOf("C")));
    // The spy's wait needs a signal emitted while it runs. Selecting only starts the layout; its
    // answer comes through the event loop, which runs here.
    ASSERT_TRUE(shown.wait(30'000));
    // C uses A, while B is two steps away and stays out at the starting depth. Node 0 is the
    // centre, so A has index 1, the number clicked below.
    ASSERT_EQ(graph->Picture().nodes.size(), 2u);
    EXPECT_EQ(graph->Picture().nodes[0].label, "C");
    EXPECT_EQ(graph->Picture().nodes[1].label, "A");

    // A box of the picture: A becomes the tree's unit and the picture's centre.
    emit graph->View()->NodeClicked(1);
    EXPECT_EQ(CurrentTreeText(), "A");
    ASSERT_TRUE(shown.wait(30'000));
    // A now has both B and C as direct neighbours: B uses it and is used by it, and C uses it.
    EXPECT_EQ(graph->Picture().nodes.size(), 3u);
    EXPECT_EQ(graph->Picture().nodes[0].label, "A");

    // A node below a unit stands for its unit.
    const ResultTreeModel& tree = form_->TreeView1->Model();
    // The picture is centred on A at this point, so going to a child of C has to bring a new
    // layout, which the wait below relies on.
    for (int row = 0; row < tree.rowCount(); ++row) {
        const QModelIndex unit = tree.index(row, 0);
        if (unit.data().toString() == "C")
            form_->TreeView1->setCurrentIndex(tree.index(0, 0, unit));
    }
    ASSERT_TRUE(shown.wait(30'000));
    EXPECT_EQ(graph->Picture().nodes[0].label, "C");
}

// Every row of the panel's three tabs, with the tabs' titles, as text.
std::vector<QString> PanelRows(const CyclesPanel& panel) {
    std::vector<QString> rows;
    for (int tab = 0; tab < panel.count(); ++tab) rows.push_back(panel.tabText(tab));
    // The casts give the braced list a single element type; three different model pointers would
    // not let the loop deduce one.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&panel.CyclesList()),
                                      static_cast<QAbstractItemModel*>(&panel.ExternalList()),
                                      static_cast<QAbstractItemModel*>(&panel.UnusedList())}) {
        const std::vector<QString> listed = Rows(*model);
        rows.insert(rows.end(), listed.begin(), listed.end());
    }
    return rows;
}

TEST_F(GraphPanelsTest, TheAnalysisHandsThePanelsTheFindingsOfItsGraph) {
    const TempFolder folder;
    WriteCycleFixture(folder);
    // D adds an entry to each of the other two lists: SysUtils is not in the folder and has one
    // user, and D itself is used by nobody.
    folder.Write("D.pas", "unit D;\ninterface\nuses SysUtils;\nimplementation\nuses C;\nend.\n");
    PanelsOf(Start())->ViewMenu()->actions().at(0)->trigger();
    Analyse(folder);
    // Watches the first graph without owning it, to tell later whether the last owner has let go.
    const std::weak_ptr<const UnitGraphAnalysis> first = graph_;

    // The same lists as a panel that works the graph out for itself.
    CyclesPanel reference;
    reference.SetFindings(FindGraphFindings(graph_));
    reference.show();
    const std::vector<QString> rows = PanelRows(*PanelsOf(*form_)->Cycles());
    EXPECT_EQ(rows, PanelRows(reference));
    EXPECT_NE(std::find(rows.begin(), rows.end(), QStringLiteral("Циклы (2)")), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), QStringLiteral("SysUtils | 1")), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), QStringLiteral("D")), rows.end());

    // The graph panel finds the units by their files in the same findings.
    PanelsOf(*form_)->ViewMenu()->actions().at(1)->trigger();
    ASSERT_TRUE(form_->SelectUnitInTree(PathOf("D")));
    // Read before events are processed again, so the layout can't have been shown yet. This text
    // also proves that the unit was found: an unknown path would give the text for a unit outside
    // the graph.
    EXPECT_EQ(PanelsOf(*form_)->Graph()->StatusText(), QString::fromUtf8(kLayingOutText));

    // A new analysis replaces them, and nothing keeps the old ones alive.
    reference.SetFindings(nullptr);
    // The reference panel and the fixture give up their shares first; the second analysis then
    // makes the window replace its own. The expiry is waited for because the layout just started
    // may still hold the old findings for a moment.
    graph_.reset();
    // One more unit that nobody uses makes the new lists differ from the old rows.
    folder.Write("E.pas", "unit E;\n");
    Analyse(folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.expired(); }, 30'000));
    EXPECT_NE(PanelRows(*PanelsOf(*form_)->Cycles()), rows);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(GraphPanelsTest, ClosingTheWindowDuringALayoutEndsCleanly) {
    PanelsOf(Start())->ViewMenu()->actions().at(1)->trigger();
    GraphSpec star;
    star.modules.push_back("Centre");
    for (NodeId i = 1; i <= 5000; ++i) {
        star.modules.push_back("Leaf" + std::to_string(i));
        star.edges.push_back(Uses(i, 0));
        // Besides the centre, each leaf uses the next one, and the last goes back to the first: 1
        // uses 2, 4999 uses 5000, and 5000 uses 1. This makes the layout much heavier than a plain
        // star.
        star.edges.push_back(Uses(i, 1 + i % 5000));
    }
    PanelsOf(*form_)->SetFindings(FindGraphFindings(MakeAnalysis(star)));
    PanelsOf(*form_)->ShowUnit("/src/Centre.pas");
    EXPECT_EQ(PanelsOf(*form_)->Graph()->StatusText(), QString::fromUtf8(kLayingOutText));
    Exit();
    // Runs the event loop after the window is gone, so that an answer posted late would show up
    // here and not in some later test.
    QTest::qWait(100);
}

TEST_F(GraphPanelsTest, ShowingThePanelsKeepsTheWholeWindowOnASmallScreen) {
    TForm1& form = Start();
    const QRect screen = form.screen()->availableGeometry();
    // Near the right edge of a screen too narrow for the tree and both panels.
    ASSERT_LT(screen.width(), 1300);
    // Leaves 20 pixels or so on the right, so a window that merely grew to the right for a panel
    // would leave the screen.
    form.move(screen.right() - form.frameGeometry().width() - 20, screen.top() + 10);
    QApplication::processEvents();
    for (const int entry : {0, 1, 2}) {
        PanelsOf(form)->ViewMenu()->actions().at(entry)->trigger();
        // Lets the docks and the window settle into their new sizes before the frame is measured.
        QApplication::processEvents();
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << entry;
    }
    // The panels took what the screen could not give from the tree; the one
    // below it took some of its height.
    EXPECT_EQ(form.frameGeometry().width(), screen.width());
    EXPECT_GT(PanelsOf(form)->GraphDock()->width(), 0);
    EXPECT_GT(form.TreeView1->width(), 0);
    EXPECT_GT(PanelsOf(form)->CheckDock()->height(), 0);
    EXPECT_GT(form.TreeView1->height(), 0);
    // Hides the graph panel again; the window must give back the width it took and not stay as
    // wide as the screen.
    PanelsOf(form)->ViewMenu()->actions().at(1)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(form.frameGeometry()));
    EXPECT_LT(form.frameGeometry().width(), screen.width());
}

TEST_F(GraphPanelsTest, TheLayoutIsRememberedOnceTouchedAndPutBackOnlyWhereItFits) {
    TForm1& form = Start();
    const QRect screen = form.screen()->availableGeometry();
    form.setGeometry(QRect(screen.left() + 40, screen.top() + 30, 500, 400));
    PanelsOf(form)->ViewMenu()->actions().at(0)->trigger();
    QApplication::processEvents();
    // Taken after the panel is shown, since showing it may change the window's size; this is the
    // geometry the next run has to restore.
    const QRect arranged = form.geometry();
    Exit();
    const std::string text = SettingsText();
    EXPECT_NE(text.find("[WindowLayout]\r\nGeometry="), std::string::npos) << text;

    TForm1& again = Start();
    EXPECT_EQ(again.geometry(), arranged);
    EXPECT_TRUE(PanelsOf(again)->CyclesDock()->isVisible());
    Exit();

    // Made on a wider screen: the window takes the panels' own sizes instead.
    const std::size_t at = text.find("Geometry=");
    std::string wider = text;
    // Replaces the text from the key up to the carriage return, so the line end and the other
    // lines stay as written.
    wider.replace(at, text.find('\r', at) - at, "Geometry=10,10,5000,400");
    // The temporary stream is flushed and closed at the end of this statement, before Start reads
    // the file. Binary mode keeps the line ends as they are.
    std::ofstream(settingsFile_, std::ios::binary) << wider;
    TForm1& third = Start();
    EXPECT_TRUE(screen.contains(third.frameGeometry()));
    EXPECT_NE(third.width(), 5000);
}

TEST_F(GraphPanelsTest, AMaximisedWindowReopensMaximisedOverItsNormalPlace) {
    struct Row {
        const char* name;
        bool showPanel;
        bool maximisedAtClose;
        const char* geometry;  // written over the remembered one; none: as remembered
        bool normalPlaceBack;
    };
    // Maximising or restoring the window alone is enough to remember it.
    const Row rows[] = {
        {"maximised, then restored", false, false, nullptr, true},
        {"maximised", false, true, nullptr, true},
        // The panels' arrangement comes back with it.
        {"a panel shown, then maximised", true, true, nullptr, true},
        {"maximised over a place made on a wider screen", false, true, "10,10,5000,400", false},
    };
    for (const Row& row : rows) {
        // Each row begins without a settings file, so nothing remembered from the row before can
        // make it pass.
        fs::remove(settingsFile_);
        TForm1& form = Start();
        const QRect screen = form.screen()->availableGeometry();
        form.setGeometry(QRect(screen.left() + 40, screen.top() + 30, 500, 400));
        QApplication::processEvents();
        if (row.showPanel) {
            PanelsOf(form)->ViewMenu()->actions().at(0)->trigger();
            QApplication::processEvents();
        }
        // Must be read before maximising, and after the panel is shown, as this is the place
        // expected back in the second run.
        const QRect normal = form.geometry();
        form.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMaximized(); })) << row.name;
        if (!row.maximisedAtClose) {
            form.showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isMaximized(); })) << row.name;
        }
        Exit();
        std::string text = SettingsText();
        // A window restored before closing is expected to write 0, so the key is there in both
        // cases.
        const std::string maximized =
            std::string("Maximized=") + (row.maximisedAtClose ? "1" : "0");
        EXPECT_NE(text.find(maximized), std::string::npos) << row.name << "\n" << text;
        if (row.geometry != nullptr) {
            const std::size_t at = text.find("Geometry=");
            ASSERT_NE(at, std::string::npos) << row.name;
            text.replace(at, text.find('\r', at) - at, std::string("Geometry=") + row.geometry);
            std::ofstream(settingsFile_, std::ios::binary) << text;
        }

        TForm1& again = Start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return again.isMaximized() == row.maximisedAtClose; }))
            << row.name;
        EXPECT_TRUE(screen.contains(again.frameGeometry())) << row.name;
        EXPECT_EQ(PanelsOf(again)->CyclesDock()->isVisible(), row.showPanel) << row.name;
        // Restored, it takes its normal place (the platform moves it there
        // after the state has changed).
        if (again.isMaximized()) again.showNormal();
        if (row.normalPlaceBack) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return again.geometry() == normal; }))
                << row.name << ": " << again.geometry().width();
        } else {
            // The stored place is 5000 wide and can't be taken, so no exact geometry is expected:
            // the frame must be narrower than the screen, which shows that the maximised size was
            // left, and lie inside it.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return again.frameGeometry().width() < screen.width();
            })) << row.name;
            EXPECT_TRUE(screen.contains(again.frameGeometry())) << row.name;
        }
        Exit();
    }
}

}  // namespace
}  // namespace pasdeps::testing
