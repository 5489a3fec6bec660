/*
 * Drives the main window as a user would, by typing, clicks, keys and drops, and checks the tree,
 * the status text, the stored settings and the boxes it asks for. A test prepares its folders,
 * calls Start, sets off an analysis and waits in the event loop, because the result reaches the
 * window only from there. Answers for the dialog stubs have to be set before the action that asks
 * for them; what the stubs recorded is read afterwards. Tests that read the settings file call
 * Exit first, since it is written only at the end. TearDown then checks that no counted object is
 * left alive.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <utility>

#include "UiTestHelpers.h"
#include "platform/FileRoutines.h"
#include "support/TempFolder.h"
#include "ui/find/FindBar.h"
#include "ui/window/LeakReport.h"
#include "ui/window/MainForm.h"

namespace pasdeps::testing {
namespace {

namespace fs = std::filesystem;

// The window against the real settings store, whose file lies beside this
// test's executable; the boxes are stubs that record what they were asked.
class MainFormTest : public ::testing::Test {
protected:
    // The manager goes first: releasing it can write the settings file, which must be gone when
    // the test starts. The leak flag is cleared so that the start test can see the window set it.
    void SetUp() override {
        ReleaseSettingsManager();
        fs::remove(settingsFile_);
        ReportMemoryLeaksOnShutdown = false;
    }

    // Ends whatever the test left running, in the order of Exit; after an Exit the window pointer
    // is already null and the reset does nothing. The live counts are read last, once nothing
    // should hold objects any more.
    void TearDown() override {
        form_.reset();
        ReleaseSettingsManager();
        fs::remove(settingsFile_);
        // The text behind << is built only when the check fails, and then the optional holds one.
        EXPECT_FALSE(LeakReportText(CurrentLiveCounts()).has_value())
            << LeakReportText(CurrentLiveCounts())->toStdString();
    }

    // Starts the window; the manager exists before it so that its change
    // events can be counted from the start.
    TForm1& Start() {
        SettingsManager()->SetOnSettingChange(
            [this](TObject*, TSetting* setting) { changes_.push_back(setting->Value()); });
        // The stubs capture the fixture, which outlives the window: TearDown destroys form_ before
        // the members they write to go away.
        TFormServices services;
        services.applicationTitle = "Pasdeps";
        services.showMessageBox = [this](QWidget* owner, const MessageBoxContent& content) {
            boxOwners_.push_back(owner);
            boxes_.push_back(content);
        };
        // Filters are kept from the latest call only, captions from every call. saveAnswer_ is
        // empty unless a test fills it, which stands for a cancelled dialog; pickerAnswer_ works
        // the same way.
        services.pickSaveFile = [this](QWidget*, const QString& caption, const QStringList& filters,
                                       const QStringList&) {
            saveCaptions_.push_back(caption);
            saveFilters_ = filters;
            return saveAnswer_;
        };
        services.pickFolder = [this](QWidget*, const QString& prompt, const QString& start) {
            prompts_.push_back(prompt);
            pickerStarts_.push_back(start);
            return pickerAnswer_;
        };
        form_ = std::make_unique<TForm1>(std::move(services));
        return *form_;
    }

    // Ends the run as the program does: window, then settings manager.
    void Exit() {
        // The reference handed out by Start dies here, and Tree and Analyse need the window too,
        // so afterwards only the files and the records can be looked at.
        form_.reset();
        ReleaseSettingsManager();
    }

    // Starts the analysis and, like a user who waits, lets the window run
    // until its result is shown.
    void Analyse(const std::string& folder) {
        // The text has to be in the edit before the click, since the analysis takes its folder
        // from there. Setting it also stores it in the settings, so it shows up in changes_.
        form_->DirectoryEdit->setText(QString::fromStdString(folder));
        form_->BitBtn1->click();
        WaitForAnalysis();
    }

    // qWaitFor turns the event loop while it waits, and it returns at once when no analysis is on.
    // Failing after 30 seconds leaves only this helper; the test itself goes on to its next line.
    void WaitForAnalysis() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->AnalysisRunning(); }, 30'000));
    }

    std::string Tree() const { return SortedTreeText(*form_->TreeView1); }

    // There is one such file for the whole executable, so tests that use it have to run one after
    // another, not in parallel processes.
    const fs::path settingsFile_ = fs::path(ExtractFileDir(ExecutablePath())) / "Settings.ini";
    std::unique_ptr<TForm1> form_;
    std::vector<std::string> changes_;
    std::vector<MessageBoxContent> boxes_;
    std::vector<QWidget*> boxOwners_;
    std::vector<QString> prompts_;
    std::vector<QString> pickerStarts_;
    std::optional<QString> pickerAnswer_;
    std::vector<QString> saveCaptions_;
    QStringList saveFilters_;
    std::optional<SaveFileChoice> saveAnswer_;
};

// Everything the command line writes to standard output for these arguments.
std::string CommandLineOutput(const std::vector<std::string>& arguments) {
    // The shell gets each word in single quotes, which keeps everything between them as it is; no
    // word may hold a single quote itself.
    std::string command = std::string("'") + PASDEPS_CLI + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char chunk[4096];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, read);
    ::pclose(pipe);
    return output;
}

// Units whose order in the tree is the listing order of the file system: the
// expected trees are compared unit by unit, sorted.
void WriteMutualFixture(const TempFolder& folder) {
    // A names B and B names A, one through its interface and one through its implementation, which
    // is enough to make them mutual. B lies in a subfolder, so it is found only if the scan goes
    // down.
    folder.Write("A.pas", "unit A;\ninterface\nuses B;\nimplementation\nend.\n");
    // The first clause of a unit counts as its interface clause, wherever it stands.
    folder.Write("sub/B.pas",
                 "unit B;\ninterface\nuses SysUtils;\nimplementation\nuses A;\nend.\n");
    folder.Write("C.pas", "unit C;\ninterface\nuses Z;\nimplementation\nend.\n");
}

// "(open)" marks an expanded node. A and B are open together with their Bidirection because each
// holds an entry there; C has none and stays closed. SysUtils and Z have no file in the folder, so
// they appear below a unit but not at the top.
constexpr const char* kMutualTree =
    "A (open)\n  Interface\n    B\n  Implimentation\n  Used by\n    B\n  Bidirection (open)\n    "
    "B\n"
    "B (open)\n  Interface\n    SysUtils\n  Implimentation\n    A\n  Used by\n    A\n  Bidirection "
    "(open)\n    A\n"
    "C\n  Interface\n    Z\n  Implimentation\n  Used by\n  Bidirection\n";

struct StartCase {
    std::string name;
    std::optional<std::string> fileBefore;  // none: no settings file
    QString editText;
    std::string fileAfter;  // after closing without touching anything
};

// Test names show the case's name rather than its bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class MainFormStart : public MainFormTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MainFormStart, FillsTheEditAndReportsNoChange) {
    const StartCase& c = GetParam();
    // A time far in the past: any write would move it to now, however coarse the file system's
    // clock.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    if (c.fileBefore) {
        // The stream is a temporary and closes at the end of this statement, so the time set next
        // is not overwritten by a late flush.
        std::ofstream(settingsFile_, std::ios::binary) << *c.fileBefore;
        fs::last_write_time(settingsFile_, old);
    }
    TForm1& form = Start();
    EXPECT_EQ(form.DirectoryEdit->text(), c.editText);
    EXPECT_TRUE(changes_.empty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(ReportMemoryLeaksOnShutdown);
    EXPECT_EQ(form.TreeView1->Model().NodeCount(), 0u);
    Exit();
    EXPECT_EQ(ReadFileBytes(settingsFile_), c.fileAfter);
    if (c.fileBefore) {
        EXPECT_EQ(fs::last_write_time(settingsFile_), old)
            << "a value read and kept is not written";
    }
}

// Without a file the run leaves one with an empty LastDir; in the other cases the file comes out
// byte for byte as it went in.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormStart,
    ::testing::Values(
        StartCase{"WithoutSettingsFile", std::nullopt, "", "[Dirs]\r\nLastDir=\r\n"},
        StartCase{"WithRememberedFolder", "[Dirs]\r\nLastDir=/no/such/folder\r\n",
                  "/no/such/folder", "[Dirs]\r\nLastDir=/no/such/folder\r\n"},
        StartCase{"WithEmptyValue", "[Dirs]\r\nLastDir=\r\n", "", "[Dirs]\r\nLastDir=\r\n"},
        // Windows-1251 bytes are shown one character per byte and kept.
        StartCase{"WithBytesThatAreNotUtf8", "[Dirs]\r\nLastDir=/\xCF\xE0\xEF\xEA\xE0\r\n",
                  QString::fromLatin1("/\xCF\xE0\xEF\xEA\xE0"),
                  "[Dirs]\r\nLastDir=/\xCF\xE0\xEF\xEA\xE0\r\n"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });

TEST_F(MainFormTest, TypingStoresEveryTextAndOnlyTheLastReachesTheFile) {
    TForm1& form = Start();
    QTest::keyClicks(form.DirectoryEdit, "/tm");
    EXPECT_EQ(changes_, (std::vector<std::string>{"/", "/t", "/tm"}));
    EXPECT_FALSE(fs::exists(settingsFile_)) << "nothing is written before the end";
    form.DirectoryEdit->setText("/tm");  // the same text again: no change
    QTest::keyClick(form.DirectoryEdit, Qt::Key_Backspace);
    // These five letters lie outside ASCII and are stored as UTF-8, two bytes each, after the one
    // byte of the slash.
    form.DirectoryEdit->setText(QStringLiteral("/Папка"));
    EXPECT_EQ(changes_, (std::vector<std::string>{"/", "/t", "/tm", "/t",
                                                  "/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"}));
    Exit();
    EXPECT_EQ(ReadFileBytes(settingsFile_),
              "[Dirs]\r\nLastDir=/\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0\r\n");
}

TEST_F(MainFormTest, ClearingTheEditStoresAnEmptyFolder) {
    std::ofstream(settingsFile_, std::ios::binary) << "[Dirs]\r\nLastDir=/x\r\n";
    TForm1& form = Start();
    form.DirectoryEdit->clear();
    Exit();
    EXPECT_EQ(ReadFileBytes(settingsFile_), "[Dirs]\r\nLastDir=\r\n");
}

TEST_F(MainFormTest, AnalyseShowsTheTreeWithTheMutualUnitsOpen) {
    TempFolder folder;
    WriteMutualFixture(folder);
    TForm1& form = Start();
    Analyse(folder.Str());
    EXPECT_EQ(Tree(), kMutualTree);
    EXPECT_TRUE(boxes_.empty());
    // Four children per unit; the "Used by" node is never opened.
    const ResultTreeModel& model = form.TreeView1->Model();
    // The children come in the order Interface, Implimentation, Used by, Bidirection, so index 2
    // is "Used by" and has to be closed even where it has an entry, as under A and B.
    for (ResultTreeModel::NodeId row = 0; row < model.ChildCount(ResultTreeModel::kRoot); ++row) {
        const auto unit = model.Child(ResultTreeModel::kRoot, row);
        ASSERT_EQ(model.ChildCount(unit), 4u);
        EXPECT_FALSE(form.TreeView1->IsExpanded(model.Child(unit, 2)));
    }
}

TEST_F(MainFormTest, ASuccessfulAnalysisSharesItsGraphOnceTheTreeIsFilled) {
    TempFolder folder, bad;
    WriteMutualFixture(folder);
    bad.MakeFolder("x.pas");
    TForm1& form = Start();
    EXPECT_EQ(form.CurrentGraph(), nullptr);
    std::vector<std::size_t> unitsInTreeAtSignal;
    std::vector<std::shared_ptr<const UnitGraphAnalysis>> graphs;
    // The lambda writes to locals of this test while the window lives on until TearDown. Every run
    // started here is therefore waited for before the test ends.
    QObject::connect(&form, &TForm1::GraphChanged, [&](auto graph) {
        unitsInTreeAtSignal.push_back(form.TreeView1->Model().ChildCount(ResultTreeModel::kRoot));
        graphs.push_back(graph);
    });

    Analyse(folder.Str());
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(unitsInTreeAtSignal[0], 3u) << "emitted after the tree is filled";
    ASSERT_NE(graphs[0], nullptr);
    EXPECT_EQ(form.CurrentGraph(), graphs[0]);
    std::set<std::string> modules;
    // Modules stand before externals in nodes, so stopping at moduleCount leaves out SysUtils and
    // Z.
    for (NodeId node = 0; node < graphs[0]->graph.moduleCount; ++node)
        modules.insert(graphs[0]->graph.nodes[node].name);
    EXPECT_EQ(modules, (std::set<std::string>{"A", "B", "C"}));

    Analyse(bad.Str());  // an error keeps the tree and the graph
    form.DirectoryEdit->setText(QString::fromStdString(folder.Str()));
    // No event is handled between the click and the stop, so the window cannot have taken the
    // result yet, however fast the run's thread is.
    form.BitBtn1->click();
    form.StopAnalysis();
    WaitForAnalysis();
    EXPECT_EQ(graphs.size(), 1u);
    EXPECT_EQ(form.CurrentGraph(), graphs[0]);
}

TEST_F(MainFormTest, AnalyseWithARelativeFolderUsesTheCurrentFolder) {
    TempFolder folder;
    WriteMutualFixture(folder);
    Start();
    const fs::path previous = fs::current_path();
    // The folder's bare name resolves only from its parent. The current folder belongs to the
    // whole process, so it is set back before the checks, but not before Analyse has waited for
    // the run.
    fs::current_path(folder.Path().parent_path());
    Analyse(folder.Path().filename().string());
    fs::current_path(previous);
    EXPECT_EQ(Tree(), kMutualTree);
}

TEST_F(MainFormTest, AnalyseWithoutAnExistingFolderChangesNothing) {
    TempFolder folder;
    WriteMutualFixture(folder);
    Start();
    Analyse(folder.Str());
    const std::string firstTree = Tree();
    // No text, a folder that does not exist, and a file instead of a folder: all three leave the
    // old tree and show no box.
    for (const std::string& text :
         {std::string(), folder.Str() + "/missing", (folder.Path() / "A.pas").string()}) {
        SCOPED_TRACE(text);
        Analyse(text);
        EXPECT_EQ(Tree(), firstTree);
    }
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainFormTest, AFolderWithoutUnitsEmptiesTheTree) {
    TempFolder units, empty;
    WriteMutualFixture(units);
    Start();
    Analyse(units.Str());
    // An empty folder is a valid one: the analysis succeeds with nothing in it, and the old tree
    // gives way, unlike after an error.
    Analyse(empty.Str());
    EXPECT_EQ(Tree(), "");
}

TEST_F(MainFormTest, AnUnreadableUnitGivesOneErrorBoxAndKeepsTheTree) {
    TempFolder good, bad;
    WriteMutualFixture(good);
    // This unit can be read; the error has to discard it too, so that the tree shows nothing of
    // the bad folder.
    bad.Write("A.pas", "unit A;\n");
    bad.MakeFolder("x.pas");  // a folder cannot be read as a file, not even by root
    TForm1& form = Start();
    Analyse(good.Str());
    Analyse(bad.Str());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].title, "Pasdeps");
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes_[0].text,
              QString::fromStdString("Cannot open file \"" + (bad.Path() / "x.pas").string() +
                                     "\". Is a directory."));
    EXPECT_EQ(boxOwners_[0], &form);
    EXPECT_EQ(Tree(), kMutualTree);
    EXPECT_EQ(changes_.back(), bad.Str()) << "the setting keeps the edit's text";
    // TearDown checks that nothing of the failed analysis is left alive.
}

TEST_F(MainFormTest, WhileAnAnalysisRunsItsCommandIsOffAndEscapeStopsIt) {
    TempFolder first, second;
    WriteMutualFixture(first);
    second.Write("D.pas", "unit D;\n");
    TForm1& form = Start();
    // The window is really shown, because isVisible is false for every child of a hidden one.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(Named<QToolButton>(form, "StopButton")->isVisible());
    Analyse(first.Str());

    form.DirectoryEdit->setText(QString::fromStdString(second.Str()));
    form.BitBtn1->click();
    // The result is only taken from the event loop, so the run is still on.
    ASSERT_TRUE(form.AnalysisRunning());
    EXPECT_FALSE(form.AnalyzeAction->isEnabled());
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    EXPECT_TRUE(Named<QToolButton>(form, "StopButton")->isVisible());
    EXPECT_EQ(Named<QToolButton>(form, "StopButton")->text(), QStringLiteral("Стоп"));
    // The run's thread may have read the file by now.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Прочитано файлов: [01], прошло 0:0\\d$"))
                    .match(Named<QLabel>(form, "AnalysisStatus")->text())
                    .hasMatch())
        << Named<QLabel>(form, "AnalysisStatus")->text().toStdString();

    // The stop is only requested here. The run still counts as on until the event loop brings its
    // end, which is why the status says it is stopping.
    QTest::keyClick(form.DirectoryEdit, Qt::Key_Escape);
    EXPECT_EQ(Named<QLabel>(form, "AnalysisStatus")->text(), QStringLiteral("Остановка…"));
    // Analyse again while the run is being stopped: nothing new starts.
    form.AnalyzeActionExecute();
    // The direct call does not go through the action, and so not through its enabled state; the
    // click does go through the button's. Neither way may start a second run.
    form.BitBtn1->click();
    WaitForAnalysis();

    EXPECT_EQ(Tree(), kMutualTree) << "a stopped analysis keeps the tree";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Named<QLabel>(form, "AnalysisStatus")->text(), QStringLiteral("Анализ остановлен"));
    EXPECT_TRUE(form.AnalyzeAction->isEnabled());
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    EXPECT_FALSE(Named<QAction>(form, "StopAction")->isEnabled());
    EXPECT_FALSE(Named<QToolButton>(form, "StopButton")->isVisible());

    Analyse(second.Str());
    EXPECT_EQ(Tree(), "D\n  Interface\n  Implimentation\n  Used by\n  Bidirection\n");
    EXPECT_EQ(Named<QLabel>(form, "AnalysisStatus")->text(), "");
}

TEST_F(MainFormTest, ClosingTheWindowDuringAnAnalysisLeavesNothingAlive) {
    TempFolder folder;
    for (int i = 0; i < 200; ++i)
        folder.Write("U" + std::to_string(i) + ".pas",
                     "unit U" + std::to_string(i) + ";\ninterface\nuses U0, U1;\n");
    TForm1& form = Start();
    form.DirectoryEdit->setText(QString::fromStdString(folder.Str()));
    form.BitBtn1->click();
    ASSERT_TRUE(form.AnalysisRunning());
    // The window is destroyed with the run still on: no event was handled since the click.
    Exit();
    QApplication::processEvents();  // a notification of the ended run finds nobody
    EXPECT_TRUE(boxes_.empty());
    // TearDown checks that every module of the analysis was released.
}

// Pairs of units that name each other: each unit is opened, and so is its
// "Bidirection", two openings a unit.
void WriteMutualPairs(const TempFolder& folder, int pairs) {
    for (int i = 0; i < pairs; ++i) {
        const std::string a = "P" + std::to_string(i) + "a", b = "P" + std::to_string(i) + "b";
        folder.Write(a + ".pas", "unit " + a + ";\ninterface\nuses " + b + ";\nend.\n");
        folder.Write(b + ".pas", "unit " + b + ";\ninterface\nuses " + a + ";\nend.\n");
    }
}

// Each pair takes four openings, so kPairs is the smallest number of pairs that goes beyond one
// slice. Were the slice 100, it would be 100 / 4 + 1 = 26 pairs with 104 openings.
TEST_F(MainFormTest, AStopOrANewAnalysisWhileALargeTreeIsOpenedLeavesAWholeTree) {
    // More openings than the view makes in one turn of the event loop.
    constexpr int kPairs = static_cast<int>(ResultTreeView::kOpeningSlice) / 4 + 1;
    TempFolder large, small;
    WriteMutualPairs(large, kPairs);
    WriteMutualFixture(small);
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // What the user does once the result is there, while its nodes are opened.
    std::function<void()> meanwhile;
    std::vector<bool> openingAtResult;
    QObject::connect(&form, &TForm1::GraphChanged, [&] {
        openingAtResult.push_back(form.TreeView1->Opening());
        // exchange empties meanwhile before the step runs. The second step starts an analysis
        // whose own signal comes here again, and must then find nothing to do.
        if (meanwhile) std::exchange(meanwhile, nullptr)();
    });

    // Too late to stop: the analysis is over, and its tree is opened whole.
    meanwhile = [&] { QTest::keyClick(form.DirectoryEdit, Qt::Key_Escape); };
    // Escape falls into the opening, and the wait goes on until AnalysisRunning is false; the
    // checks below need every node opened by then, so opening must count as part of the run.
    Analyse(large.Str());
    const ResultTreeView& view = *form.TreeView1;
    const ResultTreeModel& model = view.Model();
    ASSERT_EQ(model.ChildCount(ResultTreeModel::kRoot), ResultTreeModel::NodeId{2 * kPairs});
    std::size_t opened = 0;
    for (ResultTreeModel::NodeId node = 0; node < model.NodeCount(); ++node)
        opened += view.IsExpanded(node) ? 1 : 0;
    EXPECT_EQ(opened, std::size_t{4 * kPairs});
    for (ResultTreeModel::NodeId row = 0; row < model.ChildCount(ResultTreeModel::kRoot); ++row) {
        const auto unit = model.Child(ResultTreeModel::kRoot, row);
        ASSERT_TRUE(view.IsExpanded(unit)) << model.Text(unit);
        ASSERT_TRUE(view.IsExpanded(model.Child(unit, 3))) << model.Text(unit);
    }
    EXPECT_EQ(Named<QLabel>(form, "AnalysisStatus")->text(), "");

    // A new analysis started meanwhile replaces the tree being opened.
    meanwhile = [&] {
        form.DirectoryEdit->setText(QString::fromStdString(small.Str()));
        form.BitBtn1->click();
    };
    // One wait spans two runs: the step starts the small analysis from inside the signal of the
    // large one, and the tree read next is that of the small one.
    Analyse(large.Str());
    EXPECT_EQ(Tree(), kMutualTree);
    // The two large trees were still being opened at their signal; the small one, with four nodes
    // to open, was not.
    EXPECT_EQ(openingAtResult, (std::vector<bool>{true, true, false}));
    // The opening that was replaced never came to its end, yet painting has to be on again.
    EXPECT_TRUE(view.updatesEnabled());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainFormTest, AFolderRemovedDuringTheAnalysisGivesAWholeResultOrKeepsTheTree) {
    TempFolder first;
    WriteMutualFixture(first);
    auto vanishing = std::make_unique<TempFolder>();
    constexpr int kUnits = 300;
    // i % 7 spreads the 300 units over the subfolders p0 to p6, so U9 lies in p2.
    for (int i = 0; i < kUnits; ++i)
        vanishing->Write("p" + std::to_string(i % 7) + "/U" + std::to_string(i) + ".pas",
                         "unit U" + std::to_string(i) + ";\n");
    TForm1& form = Start();
    Analyse(first.Str());
    form.DirectoryEdit->setText(QString::fromStdString(vanishing->Str()));
    form.BitBtn1->click();
    // From here the removal races with the run's thread, so the checks below accept each outcome
    // that leaves the window consistent.
    vanishing.reset();
    WaitForAnalysis();

    // Where the reading met the removal, the error of the first file it could
    // not open is shown and the tree stays; a scan that came too late finds
    // no folder, and the tree stays too. Otherwise the tree shows the units
    // that were there when the folder was listed.
    const ResultTreeModel& model = form.TreeView1->Model();
    // The tree tells the outcomes apart: the vanishing folder has only units named U and a number,
    // so it can never give this text.
    if (Tree() == kMutualTree) {
        EXPECT_LE(boxes_.size(), 1u);
    } else {
        EXPECT_TRUE(boxes_.empty());
        // Fewer than 300 units are allowed, since the listing may have run while files were going.
        EXPECT_LE(model.ChildCount(ResultTreeModel::kRoot), ResultTreeModel::NodeId{kUnits});
        for (ResultTreeModel::NodeId row = 0; row < model.ChildCount(ResultTreeModel::kRoot); ++row)
            EXPECT_EQ(model.Text(model.Child(ResultTreeModel::kRoot, row)).substr(0, 1), "U");
    }
    Analyse(first.Str());
    EXPECT_EQ(Tree(), kMutualTree) << "the window goes on";
}

TEST_F(MainFormTest, CtrlFOpensTheFindBarUnderTheTreeAndF3Steps) {
    TempFolder folder;
    WriteMutualFixture(folder);
    folder.Write("Ab.pas", "unit Ab;\n");
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Analyse(folder.Str());
    const std::string treeBefore = Tree();
    EXPECT_FALSE(Named<FindBar>(form, "FindBar1")->isVisible());
    form.TreeView1->setFocus();

    QTest::keyClick(form.TreeView1, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Named<FindBar>(form, "FindBar1")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Named<FindBar>(form, "FindBar1")->Edit());
    // Lets the layout make room for the bar; before that the two positions could still be the old
    // ones.
    QApplication::processEvents();
    EXPECT_LT(form.TreeView1->mapTo(&form, QPoint(0, form.TreeView1->height())).y(),
              Named<FindBar>(form, "FindBar1")->mapTo(&form, QPoint(0, 0)).y())
        << "the bar lies under the tree";

    // The search ignores case, and it counts neither the captions, though Interface holds an a,
    // nor the A listed below B.
    QTest::keyClicks(Named<FindBar>(form, "FindBar1")->Edit(), "a");  // A and Ab
    EXPECT_EQ(Named<FindBar>(form, "FindBar1")->MatchCount(), 2u);
    const QString first = form.TreeView1->currentIndex().data().toString();
    QTest::keyClick(form.TreeView1, Qt::Key_F3);
    const QString second = form.TreeView1->currentIndex().data().toString();
    // Which of the two comes first depends on the listing order of the file system, so only the
    // difference and the set are checked.
    EXPECT_NE(second, first);
    EXPECT_EQ((std::set<QString>{first, second}), (std::set<QString>{"A", "Ab"}));
    QTest::keyClick(form.TreeView1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(form.TreeView1->currentIndex().data().toString(), first);
    EXPECT_EQ(Tree(), treeBefore);
}

// A drag carrying these local paths, entered and dropped onto the window;
// whether the window took it.
bool DropPaths(TForm1& form, const std::vector<fs::path>& paths) {
    // Both events keep only a pointer to data, so it must live until the drop has been handled.
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    const QPoint at = form.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    // A refused enter ends the drag here, as with a real one, where a window that refused gets no
    // drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    return drop.isAccepted();
}

TEST_F(MainFormTest, AFolderDroppedOntoTheWindowIsAnalysed) {
    TempFolder folder, other;
    WriteMutualFixture(folder);
    TForm1& form = Start();
    EXPECT_FALSE(DropPaths(form, {folder.Path() / "A.pas"})) << "a file";
    EXPECT_FALSE(DropPaths(form, {folder.Path(), other.Path()})) << "two folders";
    EXPECT_FALSE(DropPaths(form, {folder.Path() / "gone"})) << "no such folder";
    EXPECT_FALSE(form.AnalysisRunning());
    EXPECT_EQ(form.DirectoryEdit->text(), "");

    ASSERT_TRUE(DropPaths(form, {folder.Path()}));
    EXPECT_EQ(form.DirectoryEdit->text(), QString::fromStdString(folder.Str()));
    EXPECT_EQ(changes_.back(), folder.Str()) << "remembered like a typed folder";
    WaitForAnalysis();
    EXPECT_EQ(Tree(), kMutualTree);
}

TEST_F(MainFormTest, OpenFolderKeepsBytesThatAreNotUtf8) {
    TempFolder parent;
    const std::string folder = parent.Str() + "/\xCF\xE0\xEF\xEA\xE0";  // Windows-1251
    fs::create_directory(folder);
    std::ofstream(folder + "/U.pas") << "unit U;\n";
    TForm1& form = Start();
    // The path goes in as bytes. Through fromStdString it would lose them, as these are not valid
    // UTF-8; the edit shows one character for each byte, and the file gets the same bytes back.
    form.OpenFolder(folder);
    EXPECT_EQ(form.DirectoryEdit->text(), QString::fromLatin1(folder.c_str()));
    WaitForAnalysis();
    EXPECT_EQ(Tree(), "U\n  Interface\n  Implimentation\n  Used by\n  Bidirection\n");
    Exit();
    EXPECT_EQ(ReadFileBytes(settingsFile_), "[Dirs]\r\nLastDir=" + folder + "\r\n");
}

TEST_F(MainFormTest, SelectUnitInTreeFindsTheUnitByItsFile) {
    TempFolder folder, other;
    WriteMutualFixture(folder);
    other.Write("D.pas", "unit D;\n");
    TForm1& form = Start();
    EXPECT_FALSE(form.SelectUnitInTree((folder.Path() / "A.pas").string())) << "no tree yet";
    Analyse(folder.Str());

    ASSERT_TRUE(form.SelectUnitInTree((folder.Path() / "sub" / "B.pas").string()));
    const QModelIndex current = form.TreeView1->currentIndex();
    EXPECT_FALSE(current.parent().isValid()) << "a top-level node";
    EXPECT_EQ(current.data().toString(), "B");
    EXPECT_EQ(form.TreeView1->selectionModel()->selectedIndexes(), QModelIndexList{current});
    EXPECT_EQ(Tree(), kMutualTree) << "no node opened or closed";

    // Only the path of a unit's file counts: neither a folder above it nor the unit's name is
    // enough.
    EXPECT_FALSE(form.SelectUnitInTree((folder.Path() / "sub").string()));
    EXPECT_FALSE(form.SelectUnitInTree("B"));
    Analyse(other.Str());
    EXPECT_FALSE(form.SelectUnitInTree((folder.Path() / "A.pas").string()))
        << "the paths are those of the last analysis";
    EXPECT_TRUE(form.SelectUnitInTree((other.Path() / "D.pas").string()));
}

// filter is the position in the dialog's list of file types; commandLine holds the arguments that
// make the program write the same format, none for the tree text.
struct ExportCase {
    std::string name;
    int filter;                            // as offered by the dialog
    std::vector<std::string> commandLine;  // before the folder
};

void PrintTo(const ExportCase& c, std::ostream* out) { *out << c.name; }

class MainFormExport : public MainFormTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(MainFormExport, WritesWhatTheCommandLineWrites) {
    const ExportCase& c = GetParam();
    TempFolder target;
    // The name has no ending, so the format can come from the filter alone.
    const fs::path file = target.Path() / "export";
    saveAnswer_ = SaveFileChoice{QString::fromStdString(file.string()), c.filter};
    TForm1& form = Start();
    Analyse(PASDEPS_EXAMPLES);
    Named<QAction>(form, "ExportAction")->trigger();
    ASSERT_EQ(saveCaptions_, std::vector<QString>{QStringLiteral("Экспорт")});
    EXPECT_TRUE(boxes_.empty());
    std::vector<std::string> arguments = c.commandLine;
    arguments.push_back(PASDEPS_EXAMPLES);
    const std::string expected = CommandLineOutput(arguments);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFileBytes(file), expected);
}

// The numbers have to follow the order of the filters the window offers: DOT, GraphML, JSON, tree
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormExport,
    ::testing::Values(ExportCase{"Dot", 0, {"graph", "--format", "dot"}},
                      ExportCase{"GraphMl", 1, {"graph", "--format", "graphml"}},
                      ExportCase{"Json", 2, {"graph", "--format", "json"}},
                      ExportCase{"TreeText", 3, {}}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

TEST_F(MainFormTest, ExportStandsBeforeExitAndWaitsForAResult) {
    TempFolder folder, target;
    WriteMutualFixture(folder);
    TForm1& form = Start();
    EXPECT_EQ(form.N1->actions(), (QList<QAction*>{Named<QAction>(form, "OpenProjectAction"),
                                                   Named<QAction>(form, "ExportAction"), form.N2}));
    EXPECT_EQ(Named<QAction>(form, "ExportAction")->text(), QStringLiteral("Экспорт…"));
    EXPECT_FALSE(Named<QAction>(form, "ExportAction")->isEnabled());
    // The call goes past the disabled action, so the method has to check for a result on its own.
    form.ExportActionExecute();
    EXPECT_TRUE(saveCaptions_.empty()) << "nothing to export yet";

    Analyse(folder.Str());
    ASSERT_TRUE(Named<QAction>(form, "ExportAction")->isEnabled());
    EXPECT_EQ(saveFilters_.size(), 0);
    Named<QAction>(form, "ExportAction")->trigger();  // cancelled
    EXPECT_EQ(saveFilters_, (QStringList{QStringLiteral("Граф, DOT (*.dot *.gv)"),
                                         QStringLiteral("Граф, GraphML (*.graphml)"),
                                         QStringLiteral("Граф, JSON (*.json)"),
                                         QStringLiteral("Дерево, текст (*.txt)")}));
    EXPECT_TRUE(fs::is_empty(target.Path()));

    // A file that cannot be written: one error box, nothing else changes.
    target.MakeFolder("taken");
    saveAnswer_ = SaveFileChoice{QString::fromStdString((target.Path() / "taken").string()), 3};
    Named<QAction>(form, "ExportAction")->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("Не удалось записать файл \"") +
                                          saveAnswer_->path + "\". "))
        << boxes_[0].text.toStdString();
    EXPECT_TRUE(fs::is_directory(target.Path() / "taken"));
    EXPECT_EQ(Tree(), kMutualTree);
}

struct BrowseCase {
    std::string name;
    enum class Edit { ExistingFolder, MissingFolder, Empty } edit;
    enum class Answer { OtherFolder, SameFolder, Cancel } answer;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const BrowseCase& c, std::ostream* out) { *out << c.name; }

class MainFormBrowse : public MainFormTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(MainFormBrowse, PutsTheChosenFolderIntoTheEdit) {
    const BrowseCase& c = GetParam();
    TempFolder existing, other;
    QString editText;
    switch (c.edit) {
        case BrowseCase::Edit::ExistingFolder:
            editText = QString::fromStdString(existing.Str());
            break;
        case BrowseCase::Edit::MissingFolder:
            editText = QString::fromStdString(existing.Str() + "/gone");
            break;
        case BrowseCase::Edit::Empty:
            break;
    }
    switch (c.answer) {
        case BrowseCase::Answer::OtherFolder:
            pickerAnswer_ = QString::fromStdString(other.Str());
            break;
        case BrowseCase::Answer::SameFolder:
            pickerAnswer_ = editText;
            break;
        case BrowseCase::Answer::Cancel:
            pickerAnswer_ = std::nullopt;
            break;
    }
    TForm1& form = Start();
    form.DirectoryEdit->setText(editText);
    // The setText above may have been a change of its own; only what the button causes is counted.
    const std::size_t changesBefore = changes_.size();

    form.BitBtn2->click();

    ASSERT_EQ(pickerStarts_.size(), 1u);
    EXPECT_EQ(prompts_[0], QStringLiteral("Выбор папки"));
    // A folder that does not exist, like an empty edit, is not passed to the dialog, which then
    // gets an empty start path.
    const bool preselect = c.edit == BrowseCase::Edit::ExistingFolder;
    EXPECT_EQ(pickerStarts_[0], preselect ? editText : QString());
    const QString expected =
        c.answer == BrowseCase::Answer::OtherFolder ? *pickerAnswer_ : editText;
    EXPECT_EQ(form.DirectoryEdit->text(), expected);
    // Getting the same folder back is no change, so an event comes only with another folder.
    const std::size_t newChanges = c.answer == BrowseCase::Answer::OtherFolder ? 1 : 0;
    EXPECT_EQ(changes_.size() - changesBefore, newChanges);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormBrowse,
    ::testing::Values(
        BrowseCase{"ChooseAnother", BrowseCase::Edit::ExistingFolder,
                   BrowseCase::Answer::OtherFolder},
        BrowseCase{"ChooseTheSame", BrowseCase::Edit::ExistingFolder,
                   BrowseCase::Answer::SameFolder},
        BrowseCase{"Cancel", BrowseCase::Edit::ExistingFolder, BrowseCase::Answer::Cancel},
        BrowseCase{"MissingFolderPreselectsNothing", BrowseCase::Edit::MissingFolder,
                   BrowseCase::Answer::OtherFolder},
        BrowseCase{"CancelKeepsAMissingFolder", BrowseCase::Edit::MissingFolder,
                   BrowseCase::Answer::Cancel},
        BrowseCase{"EmptyEdit", BrowseCase::Edit::Empty, BrowseCase::Answer::OtherFolder}),
    [](const ::testing::TestParamInfo<BrowseCase>& info) { return info.param.name; });

struct GeometryCase {
    const char* control;
    QRect atStart;
    QRect afterGrowingBy100x50;
};

TEST_F(MainFormTest, LayoutAtStartAndAfterAResize) {
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Form1");
    EXPECT_EQ(form.centralWidget()->size(), QSize(465, 441));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(form.TreeView1->font().pixelSize(), 11);
    EXPECT_EQ(form.TreeView1->indentation(), 19);
    EXPECT_TRUE(form.TreeView1->rootIsDecorated());
    EXPECT_TRUE(form.TreeView1->uniformRowHeights());
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Папка:"));
    EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("Проанализоровать"));
    EXPECT_EQ(form.BitBtn2->text(), "...");
    EXPECT_EQ(form.N1->title(), QStringLiteral("Файл"));
    EXPECT_EQ(form.N2->text(), QStringLiteral("Выход"));
    // "Файл" comes first; the menus after it are the panels' ("Вид").
    EXPECT_EQ(form.MainMenu1->actions().front(), form.N1->menuAction());
    EXPECT_EQ(QApplication::focusWidget(), form.DirectoryEdit);

    // At the start the tree keeps 8 pixels to the right and bottom edges: 465 - 8 - 449 and 441 -
    // 96 - 337. It must keep them by growing both ways, while the edit only widens, BitBtn2 moves
    // right by 100 and BitBtn1 stays.
    const std::vector<GeometryCase> controls = {
        {"DirectoryEdit", {8, 24, 417, 21}, {8, 24, 517, 21}},
        {"BitBtn1", {8, 56, 129, 25}, {8, 56, 129, 25}},
        {"TreeView1", {8, 96, 449, 337}, {8, 96, 549, 387}},
        {"BitBtn2", {432, 24, 25, 21}, {532, 24, 25, 21}},
    };
    const QPoint labelAt(8, 8);
    for (const GeometryCase& c : controls)
        EXPECT_EQ(form.findChild<QWidget*>(c.control)->geometry(), c.atStart) << c.control;
    EXPECT_EQ(form.Label1->pos(), labelAt);

    // The window can be larger than its central widget by the menu bar, so the growth is added to
    // its present size instead of setting one.
    form.resize(form.size() + QSize(100, 50));
    QApplication::processEvents();
    EXPECT_EQ(form.centralWidget()->size(), QSize(565, 491));
    for (const GeometryCase& c : controls)
        EXPECT_EQ(form.findChild<QWidget*>(c.control)->geometry(), c.afterGrowingBy100x50)
            << c.control;
    EXPECT_EQ(form.Label1->pos(), labelAt);
}

TEST_F(MainFormTest, EnterAndEscapeRunNothing) {
    TempFolder folder;
    WriteMutualFixture(folder);
    // The edit and the dialog stub both get a valid folder, so a key that pressed either button
    // would have had something to work on.
    pickerAnswer_ = QString::fromStdString(folder.Str());
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.DirectoryEdit->setText(QString::fromStdString(folder.Str()));
    form.DirectoryEdit->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(form.DirectoryEdit, key);
    EXPECT_EQ(form.TreeView1->Model().NodeCount(), 0u);
    EXPECT_TRUE(pickerStarts_.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MainFormTest, ExitClosesTheWindow) {
    TForm1& form = Start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.N2->trigger();
    // Closing hides the window; the object itself lives until TearDown, so it can still be asked.
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace pasdeps::testing
