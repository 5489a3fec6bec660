/*
 * Drives the main window from opening a Pascal program to showing its problems, with gtest and a
 * running Qt event loop, and checks the project dialog on its own. The fixture replaces the file
 * picker, the options dialog and the message box with stubs that answer from its fields and record
 * each call, so a test sets an answer, triggers an action and then reads the records. Loading and
 * analysis finish through the event loop, so the helpers wait for them before anything is
 * compared. Settings are written when their manager is released, which is why set-up, tear-down
 * and the restart test release it at fixed points.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <optional>

#include "GraphTestHelpers.h"
#include "UiTestHelpers.h"
#include "platform/FileRoutines.h"
#include "support/TempFolder.h"
#include "ui/graph/CheckPanel.h"
#include "ui/graph/CyclesPanel.h"
#include "ui/graph/GraphPanel.h"
#include "ui/graph/GraphPanels.h"
#include "ui/window/LeakReport.h"
#include "ui/window/MainForm.h"
#include "ui/window/ProjectDialog.h"

namespace pasdeps::testing {
namespace {

namespace fs = std::filesystem;

// A program with one problem of each kind: Beta and Alpha name each other in
// their interfaces, Alpha names an include file that is not there, Nowhere is
// missing from Main. Lonely is never loaded. Other.pas stands beside the
// program's folder, for a tree that holds none of its units.
void WriteProgram(const TempFolder& folder) {
    folder.Write("app/main.pas", "program Main;\nuses Alpha, Nowhere;\nbegin\nend.\n");
    folder.Write("app/alpha.pas",
                 "unit Alpha;\ninterface\nuses Beta;\nimplementation\n{$I absent.inc}\nend.\n");
    folder.Write("app/beta.pas", "unit Beta;\ninterface\nuses Alpha;\nimplementation\nend.\n");
    folder.Write("app/lonely.pas", "unit Lonely;\ninterface\nimplementation\nend.\n");
    folder.Write("other/Other.pas", "unit Other;\ninterface\nuses Alpha;\nimplementation\nend.\n");
}

// What the command line's check prints for these arguments.
std::string CheckOutput(const std::string& main) {
    // The single quotes keep a path with spaces as one word for the shell.
    const std::string command = std::string("'") + PASDEPS_CLI + "' check '" + main + "'";
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A pipe that fails to open gives an empty text, which then differs from the panel's non-empty
    // list and fails the comparison.
    if (pipe == nullptr) return output;
    // The chunk has no terminating zero, so the count from fread says how much of it to append.
    // Only standard output arrives here, and the exit status is dropped, so the text alone is
    // compared.
    char chunk[4096];
    std::size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, read);
    ::pclose(pipe);
    return output;
}

// The problems as the panel lists them, a line each in the command line's form.
std::string ProblemLines(const QAbstractItemModel& model) {
    // Cells a, b, c and d of a row become "a(b,c): d" with a newline, and rows keep the model's
    // order, so comparing the whole text checks the order too.
    std::string lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto cell = [&](int column) {
            return model.index(row, column).data().toString().toStdString();
        };
        lines += cell(0) + "(" + cell(1) + "," + cell(2) + "): " + cell(3) + "\n";
    }
    return lines;
}

// The window with stubs for its dialogs, against the real settings file
// beside this test's executable.
class ProjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Releasing the manager writes the settings file, so it comes before the removal. The
        // other way round, settings held from an earlier test would be written back and this one
        // would not start empty.
        ReleaseSettingsManager();
        fs::remove(settingsFile_);
        ReportMemoryLeaksOnShutdown = false;
    }

    void TearDown() override {
        // The window goes first, so that its objects are gone when the live counts are taken and
        // it can no longer use the settings. The release may write the file again, hence the
        // removal after it.
        form_.reset();
        ReleaseSettingsManager();
        fs::remove(settingsFile_);
        EXPECT_FALSE(LeakReportText(CurrentLiveCounts()).has_value());
    }

    // Builds and shows a window whose stubs never block on a modal dialog. They capture the
    // fixture, whose records outlast any single window, so a test that starts twice sees the calls
    // of both. It returns a reference, so a failed wait can only be an EXPECT: gtest's ASSERT
    // needs a void function.
    TForm1& Start() {
        TFormServices services;
        services.applicationTitle = "Pasdeps";
        services.showMessageBox = [this](QWidget*, const MessageBoxContent& content) {
            boxes_.push_back(content.text);
        };
        services.pickProjectFile = [this](QWidget*, const QString&, const QString& start) {
            pickerStarts_.push_back(start);
            return pickerAnswer_;
        };
        services.chooseProjectOptions = [this](QWidget*, const QString& file,
                                               const ProjectFileOffer&,
                                               const ProjectDialogChoices& start) {
            chooserFiles_.push_back(file);
            chooserStarts_.push_back(start);
            return chooserAnswer_;
        };
        form_ = std::make_unique<TForm1>(std::move(services));
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        return *form_;
    }

    // Types the folder and clicks as a user would, then runs the event loop for up to 30 seconds.
    // The wait counts on the click having started the analysis before it returns. A timeout ends
    // only this helper, and the calling test goes on.
    void Analyse(const std::string& folder) {
        form_->DirectoryEdit->setText(QString::fromStdString(folder));
        form_->BitBtn1->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->AnalysisRunning(); }, 30'000));
    }

    // "Файл" → "Открыть проект…" with `file` picked, waited for like a user.
    void OpenProject(const std::string& file) {
        pickerAnswer_ = QString::fromStdString(file);
        Named<QAction>(*form_, "OpenProjectAction")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form_->ProjectLoading(); }, 30'000));
    }

    // Found by object name in the current window, so the reference must not be kept past a reset
    // of form_.
    GraphPanels& Panels() const { return *Named<GraphPanels>(*form_, "GraphPanels"); }
    CheckPanel& Check() const { return *Panels().Check(); }

    // Units are the top-level rows, so a current row with a parent gives the marker text. With no
    // current row the result is empty.
    QString CurrentTreeText() const {
        const QModelIndex current = form_->TreeView1->currentIndex();
        return current.parent().isValid() ? QStringLiteral("(not a unit)")
                                          : current.data().toString();
    }

    // The file is shared by all tests of this executable, so they cannot run side by side in
    // separate processes without disturbing each other.
    const fs::path settingsFile_ = fs::path(ExtractFileDir(ExecutablePath())) / "Settings.ini";
    // Members are destroyed in reverse order, so the records below would go before the window
    // whose stubs write to them. TearDown resets the window earlier for that reason.
    std::unique_ptr<TForm1> form_;
    std::vector<QString> boxes_;
    // Empty means the picker was cancelled, which is what a test gets until it sets a file.
    std::optional<QString> pickerAnswer_;
    std::vector<QString> pickerStarts_;
    // Starts with default choices, so the options dialog counts as accepted unless a test resets
    // this to cancel it.
    std::optional<ProjectDialogChoices> chooserAnswer_ = ProjectDialogChoices{};
    std::vector<QString> chooserFiles_;
    std::vector<ProjectDialogChoices> chooserStarts_;
};

TEST_F(ProjectWindowTest, OpeningAProgramFillsCheckAndThePanelsAndLeavesTheTreeAlone) {
    const TempFolder folder;
    WriteProgram(folder);
    TForm1& form = Start();
    // The list comparison fixes the order of the menu's entries as well as their presence.
    EXPECT_EQ(form.N1->actions(), (QList<QAction*>{Named<QAction>(form, "OpenProjectAction"),
                                                   Named<QAction>(form, "ExportAction"), form.N2}));
    EXPECT_EQ(Named<QAction>(form, "OpenProjectAction")->text(), QStringLiteral("Открыть проект…"));
    EXPECT_FALSE(Panels().CheckDock()->isVisible());
    EXPECT_EQ(Check().Verdict()->text(), QString::fromUtf8(kNoProjectText));
    // The tree is filled from a folder that is not the program's, so any rebuilding of it by the
    // opening would show in the later comparison.
    Analyse(folder.Str() + "/other");
    const std::string tree = TreeText(*form.TreeView1);
    const QString edit = form.DirectoryEdit->text();

    const std::string main = folder.Str() + "/app/main.pas";
    // Attached before the loading, so it also watches the signals the model sends while it is
    // filled. In fatal mode a broken model rule ends the run at once.
    QAbstractItemModelTester tester(&Check().ProblemList(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    OpenProject(main);
    EXPECT_TRUE(boxes_.empty());
    // With the settings file removed there is no remembered project, so the picker is given an
    // empty start.
    EXPECT_EQ(pickerStarts_, std::vector<QString>{QString()});
    EXPECT_EQ(chooserFiles_, std::vector<QString>{QString::fromStdString(main)});

    // "Проверка" comes into view with the command line's problems, in its order.
    EXPECT_TRUE(Panels().CheckDock()->isVisible());
    EXPECT_EQ(Panels().CheckDock()->accessibleName(), QStringLiteral("Проверка"));
    EXPECT_EQ(ProblemLines(Check().ProblemList()), CheckOutput(main));
    // The count also rules out that the comparison above passed with two empty texts. The three
    // are the circular reference, the absent include file and the absent unit.
    EXPECT_EQ(Check().ProblemList().rowCount(), 3);
    EXPECT_EQ(Check().Verdict()->text(),
              QStringLiteral("Не компилируется: циклическая ссылка модулей (ошибок: 3)"));
    EXPECT_EQ(Check().Program()->text(),
              QString::fromStdString("Программа: " + main + ", цель: fpc-linux-x86_64"));
    // The casts give the braced list one element type. The widgets are of different classes, and
    // the list's type could not be deduced from them.
    for (const QWidget* widget : {static_cast<const QWidget*>(Check().Verdict()),
                                  static_cast<const QWidget*>(Check().Program()),
                                  static_cast<const QWidget*>(Check().Problems()),
                                  static_cast<const QWidget*>(Check().Notes())})
        EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();

    // The panels show the program's graph: its cycle, and the unit it never loads.
    CyclesPanel& cycles = *Panels().Cycles();
    EXPECT_EQ(cycles.tabText(0), QStringLiteral("Циклы (2)"));
    // Only Lonely counts: Other, which the program does not load either, lies outside the
    // program's folder and is not listed.
    EXPECT_EQ(cycles.tabText(1), QStringLiteral("Не используются (1)"));
    FetchAll(cycles.UnusedList(), {});
    EXPECT_EQ(cycles.UnusedList().index(0, 0).data().toString(), QStringLiteral("Lonely"));
    ASSERT_TRUE(form.CurrentProject());

    // The tree, its folder and the remembered folder are as they were.
    EXPECT_EQ(TreeText(*form.TreeView1), tree);
    EXPECT_EQ(form.DirectoryEdit->text(), edit);
    ReleaseSettingsManager();  // writes the settings file
    const std::string settings = ReadFileBytes(settingsFile_);
    // LastDir still names the analysed folder, although the opened program lies in app. The line
    // ends in the search text keep a longer path from matching.
    EXPECT_NE(settings.find("LastDir=" + folder.Str() + "/other\r\n"), std::string::npos);
    EXPECT_NE(settings.find("[Project]\r\nLastFile=" + main + "\r\n"), std::string::npos)
        << settings;
}

TEST_F(ProjectWindowTest, TheFileAndTheChoicesAreRememberedForTheNextOpening) {
    const TempFolder folder;
    WriteProgram(folder);
    Start();
    const std::string main = folder.Str() + "/app/main.pas";
    // The fields are target, build mode, configuration, platform, defines and unit paths. The
    // middle three stay empty for a plain source file. The defines hold a space and ":=", which
    // must come back from the settings file unchanged.
    const ProjectDialogChoices chosen{"fpc-win64", "", "", "", "-dDEBUG LEVEL:=2", "lib"};
    chooserAnswer_ = chosen;
    OpenProject(main);
    EXPECT_EQ(Check().Program()->text(),
              QString::fromStdString("Программа: " + main + ", цель: fpc-win64"));
    // The window is closed and the manager released before the second start, so the values
    // compared below have gone through the file and are not left over in memory.
    form_.reset();
    ReleaseSettingsManager();
    Start();
    chooserAnswer_.reset();  // the dialog is cancelled this time: nothing is loaded
    OpenProject(main);
    // The last entry belongs to the second window, since the fixture keeps the records of both.
    EXPECT_EQ(pickerStarts_.back(), QString::fromStdString(main));
    EXPECT_TRUE(chooserStarts_.back() == chosen);
    EXPECT_FALSE(form_->CurrentProject());
    EXPECT_EQ(Check().Verdict()->text(), QString::fromUtf8(kNoProjectText));
}

TEST_F(ProjectWindowTest, DoubleClickOpensTheUnitInTheTreeElseInTheGraph) {
    const TempFolder folder;
    WriteProgram(folder);
    TForm1& form = Start();
    // The common parent folder is analysed, so the tree holds the program's units and a double
    // click can find them there.
    Analyse(folder.Str());
    // Spelled otherwise than the tree spells its files: the same files still.
    OpenProject(folder.Str() + "/app/../app/main.pas");
    QTreeView* problems = Check().Problems();
    const QAbstractItemModel& model = Check().ProblemList();
    ASSERT_EQ(model.rowCount(), 3);
    // The circular reference is Beta's, the missing include Alpha's, the
    // missing unit Main's.
    for (const auto& [row, unit] : {std::pair{0, "Beta"}, std::pair{1, "Alpha"}}) {
        // Emitting the signal needs no mouse position. Column 3 is used here and column 0 further
        // down, so the reaction must not depend on the column.
        emit problems->doubleClicked(model.index(row, 3));
        EXPECT_EQ(CurrentTreeText(), QString::fromUtf8(unit)) << row;
    }

    // A tree without the program's units: the graph shows the unit instead,
    // also after a folder's analysis has taken the panels over.
    Analyse(folder.Str() + "/other");
    // The tree's own unit is selected, as a user who looked at it left it.
    form.TreeView1->setCurrentIndex(form.TreeView1->Model().index(0, 0));
    EXPECT_FALSE(Panels().GraphDock()->isVisible());
    // The problem list outlives the folder's analysis: row 0 is still Beta's, though the tree now
    // comes from the other folder.
    emit problems->doubleClicked(model.index(0, 0));
    EXPECT_TRUE(Panels().GraphDock()->isVisible());
    GraphPanel& graph = *Panels().Graph();
    // The picture arrives through the event loop, so its first node is read only after the list is
    // known to be non-empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !graph.Picture().nodes.empty(); }, 30'000))
        << graph.StatusText().toStdString();
    EXPECT_EQ(CurrentTreeText(), QStringLiteral("Other")) << "the tree stays where it was";
    EXPECT_EQ(graph.Picture().nodes[0].label, "Beta");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(form.DirectoryEdit->text(), QString::fromStdString(folder.Str() + "/other"));
}

TEST_F(ProjectWindowTest, AStoppedLoadingKeepsWhatWasShown) {
    const TempFolder folder;
    WriteProgram(folder);
    TForm1& form = Start();
    pickerAnswer_ = QString::fromStdString(folder.Str() + "/app/main.pas");
    // Triggered directly, because OpenProject would wait until the loading had ended and leave
    // nothing to stop.
    Named<QAction>(form, "OpenProjectAction")->trigger();
    // The result is only taken from the event loop, so the loading is still on.
    ASSERT_TRUE(form.ProjectLoading());
    EXPECT_FALSE(Named<QAction>(form, "OpenProjectAction")->isEnabled());
    EXPECT_TRUE(Named<QAction>(form, "StopAction")->isEnabled());
    EXPECT_TRUE(form.AnalyzeAction->isEnabled()) << "the folder's analysis is not held up";
    Named<QAction>(form, "StopAction")->trigger();
    // Stopping is a request: the loading counts as running until the event loop has taken its end,
    // and only then do the actions return to their resting state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.ProjectLoading(); }, 30'000));
    EXPECT_EQ(Named<QLabel>(form, "AnalysisStatus")->text(), QStringLiteral("Анализ остановлен"));
    EXPECT_FALSE(form.CurrentProject());
    EXPECT_EQ(Check().Verdict()->text(), QString::fromUtf8(kNoProjectText));
    EXPECT_TRUE(Named<QAction>(form, "OpenProjectAction")->isEnabled());
    EXPECT_FALSE(Named<QAction>(form, "StopAction")->isEnabled());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ProjectWindowTest, AProjectThatCannotBeReadGivesAnErrorBoxAndChangesNothing) {
    const TempFolder folder;
    WriteProgram(folder);
    folder.Write("broken.lpi", "<CONFIG><ProjectOptions>");
    // The main unit has index 0, which is the entry gone.lpr. The XML is well formed, so the
    // project can be read and only its main file is absent.
    folder.Write("nomain.lpi", R"xml(<CONFIG><ProjectOptions>
  <General><MainUnit Value="0"/></General>
  <Units><Unit0><Filename Value="gone.lpr"/></Unit0></Units>
</ProjectOptions></CONFIG>)xml");
    folder.MakeFolder("folder.pas");  // a folder cannot be read as a file, not even by root
    TForm1& form = Start();
    const std::string main = folder.Str() + "/app/main.pas";
    OpenProject(main);
    const QString verdict = Check().Verdict()->text();
    // Holding the pointer keeps the first overview alive, so a new one cannot take its address and
    // the equality below proves that it is the same object. It is dropped when the test body ends,
    // before TearDown counts what is left.
    const std::shared_ptr<const ProjectOverview> shown = form.CurrentProject();
    struct Row {
        const char* file;
        bool asked;  // whether the dialog came up before the error
        std::string error;
    };
    const std::string broken = folder.Str() + "/broken.lpi";
    const std::string nomain = folder.Str() + "/nomain.lpi";
    const std::string unreadable = folder.Str() + "/folder.pas";
    // The broken XML fails while the file is read for the dialog's offer, so nothing is asked. The
    // other two fail only when the loading begins, after the dialog was accepted.
    for (const Row& row :
         {Row{"broken.lpi", false,
              "cannot read project file '" + broken + "': Start-end tags mismatch."},
          Row{"nomain.lpi", true,
              "the main file '" + folder.Str() + "/gone.lpr' of '" + nomain + "' does not exist."},
          Row{"folder.pas", true, "Cannot open file \"" + unreadable + "\". Is a directory."}}) {
        boxes_.clear();
        // The records grow through the loop, so each row is measured from its own start. The first
        // opening left one entry: broken.lpi keeps it at 1, nomain.lpi makes it 2 and folder.pas
        // makes it 3.
        const std::size_t asked = chooserFiles_.size();
        OpenProject(folder.Str() + "/" + row.file);
        // Has to stop the test on failure, because the next line reads the first box.
        ASSERT_EQ(boxes_.size(), 1u) << row.file;
        EXPECT_EQ(boxes_[0].toStdString(), row.error);
        EXPECT_EQ(chooserFiles_.size(), asked + (row.asked ? 1 : 0)) << row.file;
        EXPECT_EQ(form.CurrentProject(), shown) << row.file;
        EXPECT_EQ(Check().Verdict()->text(), verdict) << row.file;
    }
}

TEST(ProjectDialogTest, AsksWhatTheFileLeavesOpenAndGivesTheRequest) {
    // The three lists are build modes, configurations and platforms. The same offer goes to every
    // file, so the fields that appear depend on the file's extension alone.
    const ProjectFileOffer offer{{"Default", "Debug"}, {"Debug", "Release"}, {"Win32", "Win64"}};
    const ProjectDialogChoices start{"fpc-win64", "Debug", "Release", "Win64", "A", "x"};
    struct Row {
        const char* file;
        bool buildMode, configAndPlatform;
    };
    // A field that does not apply is a null pointer, so callers test it before use. The upper-case
    // extension of the last row shows that case is ignored.
    for (const Row& row : {Row{"/p/main.lpr", false, false}, Row{"/p/app.lpi", true, false},
                           Row{"/p/App.DPROJ", false, true}}) {
        const ProjectDialog dialog(nullptr, QString::fromLatin1(row.file), offer, start);
        EXPECT_EQ(dialog.BuildMode() != nullptr, row.buildMode) << row.file;
        EXPECT_EQ(dialog.Config() != nullptr, row.configAndPlatform) << row.file;
        EXPECT_EQ(dialog.Platform() != nullptr, row.configAndPlatform) << row.file;
        EXPECT_EQ(dialog.Target()->currentText(), QStringLiteral("fpc-win64"));
        EXPECT_FALSE(dialog.Target()->accessibleName().isEmpty());
        EXPECT_FALSE(dialog.Defines()->accessibleName().isEmpty());
        EXPECT_FALSE(dialog.UnitPaths()->accessibleName().isEmpty());
    }
    const ProjectDialog dialog(nullptr, QStringLiteral("/p/app.lpi"), offer, start);
    EXPECT_EQ(dialog.BuildMode()->count(), 3) << "the project's own, then its two modes";
    EXPECT_EQ(dialog.BuildMode()->currentText(), QStringLiteral("Debug"));
    dialog.Target()->setCurrentIndex(0);  // "Как в проекте"
    // Spaces, commas and semicolons all separate defines, and a leading "-d" is dropped.
    // "LEVEL:=2" gives the name LEVEL with the value 2, while DEBUG, X and Y carry no value.
    dialog.Defines()->setText(QStringLiteral(" -dDEBUG LEVEL:=2,X;Y "));
    // Entries are split at semicolons and trimmed, and the empty one after the last semicolon is
    // left out, which gives "src" and "../shared".
    dialog.UnitPaths()->setText(QStringLiteral("src; ../shared ;"));
    const ProgramRequest request = ProgramRequestFor("/p/app.lpi", dialog.Choices());
    // The first entry of the target list stands for the project's own target, so the request
    // leaves the target unset instead of carrying the entry's text.
    EXPECT_FALSE(request.compiler.target.has_value());
    std::vector<std::string> symbols;
    for (const SymbolChange& change : request.compiler.symbols)
        symbols.push_back(change.name + (change.value ? "=" + *change.value : ""));
    EXPECT_EQ(symbols, (std::vector<std::string>{"DEBUG", "LEVEL=2", "X", "Y"}));
    EXPECT_EQ(request.compiler.unitPaths, (std::vector<std::string>{"src", "../shared"}));
    EXPECT_EQ(request.project.buildMode, "Debug");
    // An unknown target name is refused with an exception when the request is built, before any
    // loading.
    EXPECT_THROW(ProgramRequestFor("/p/app.lpi", {"fpc-vax", "", "", "", "", ""}),
                 EProjectFileError);
}

}  // namespace
}  // namespace pasdeps::testing
