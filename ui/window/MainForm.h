#pragma once

#include <QMainWindow>
#include <QModelIndex>
#include <memory>
#include <string>
#include <type_traits>

#include "analysis/AnalysisObjects.h"
#include "analysis/UnitGraph.h"
#include "settings/RootOrUserDirFileNameComposer.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/tree/ResultTreeView.h"
#include "ui/window/ErrorDisplay.h"
#include "ui/window/FolderPicker.h"
#include "ui/window/ProjectDialog.h"
#include "ui/window/SaveFilePicker.h"
#include "ui_MainForm.h"

class QLabel;
class QToolButton;

namespace pasdeps {

class AnalysisController;
class FindBar;
class GraphPanels;
class ProjectController;
struct ProjectOverview;

inline constexpr const char* kSettingsFileName = "Settings.ini";
// The folder of the settings file below the user's configuration folder.
inline constexpr const char* kSettingsAppFolder = "pasdeps";
inline constexpr const char* kDirsSection = "Dirs";
inline constexpr const char* kLastDirIdent = "LastDir";
inline constexpr const char* kSelectFolderPrompt = "Выбор папки";
inline constexpr const char* kStopText = "Стоп";
inline constexpr const char* kExportText = "Экспорт…";
inline constexpr const char* kExportCaption = "Экспорт";

// What the window needs from its surroundings. Tests replace the dialogs.
struct TFormServices {
    QString applicationTitle;  // the title of error boxes
    ShowMessageBoxFn showMessageBox = ShowModalMessageBox;
    PickFolderFn pickFolder = PickFolderWithDialog;
    PickSaveFileFn pickSaveFile = PickSaveFileWithDialog;
    PickProjectFileFn pickProjectFile = PickProjectFileWithDialog;
    ChooseProjectOptionsFn chooseProjectOptions = ChooseProjectOptionsWithDialog;
};

// The program's one window: the folder edit with its browse button, the
// analyse button, the result tree and the menu "Файл" with "Выход". The
// controls and actions come from MainForm.ui and are public, as the layout's
// components (DirectoryEdit, BitBtn1, BitBtn2, Label1, TreeView1, MainMenu1,
// N1, N2, ActionList1, SelectDirectoryAction, AnalyzeAction). The controls
// added around them are private and found by their object names:
// "OpenProjectAction", "ExportAction", "StopAction", "AnalysisStatus",
// "StopButton", "FindBar1", "FindAction", "FindNextAction",
// "FindPreviousAction", and the panels' "GraphPanels".
//
// Every handler, and every other command the window connects, runs through
// the window's ErrorDisplay: an error that leaves it is shown in an error box
// and the window goes on.
//
// The analysis runs through an AnalysisController, on a thread of its own,
// one at a time; the window stays responsive, shows its progress in the
// status bar and can stop it ("StopAction", Escape, the button "Стоп"). A
// stopped or failed analysis leaves the tree as it was.
//
// "Файл" → "Открыть проект…" loads a program as the compiler would build it
// (a main file or a project file), beside the tree and on a thread of its
// own: the graph's panels then show the program's graph, "Проверка" its
// problems; the tree, the folder edit and the remembered folder stay as they
// are. The panels show whichever of the two, folder or program, was taken
// last.
class TForm1 : public QMainWindow, public Ui_Form1 {
    Q_OBJECT
public:
    // Builds the controls from the layout, then runs FormCreate.
    explicit TForm1(TFormServices services, QWidget* parent = nullptr);
    // Runs FormDestroy while the controls still exist.
    ~TForm1() override;

    // Points the settings at "Settings.ini" beside the executable, or in the
    // user's configuration folder when the executable's folder cannot hold it
    // (an installed program), and shows the remembered folder in the edit.
    void FormCreate();
    // Releases Composer; the settings manager keeps the path it composed.
    void FormDestroy();
    // Stores the edit's text, unchanged, as the remembered folder (in memory;
    // the file is written at the program's end).
    void DirectoryEditChange();
    // Lets the user pick a folder for the edit.
    void SelectDirectoryActionExecute();
    // Starts the analysis of the edit's folder; the result is shown when it is
    // ready. Does nothing when the text names no existing folder, or while an
    // analysis runs or is being stopped.
    void AnalyzeActionExecute();
    // Whether an analysis has been started and its result not yet wholly
    // shown: a large tree is still being opened (ResultTreeView::Show) after
    // the analysis has ended and another one may be started.
    bool AnalysisRunning() const noexcept;
    // Asks the running analysis to stop; its result will not be shown.
    void StopAnalysis();
    // Puts the folder into the edit, its bytes kept as they are, and starts
    // its analysis: `pasdeps FOLDER`, or a folder dropped onto the window. An
    // error is shown as a handler's is.
    void OpenFolder(const std::string& folder);
    // Lets the user pick a main file or project file and then the choices it
    // leaves open, and loads it as OpenProject does.
    void OpenProjectActionExecute();
    // Asks for the choices `file` leaves open (its build modes read first: a
    // project file that cannot be read is an error and nothing changes),
    // remembers them and the file, and starts loading. Does nothing when the
    // user cancels, or while a program is being loaded or stopped.
    void OpenProject(const std::string& file);
    // Whether a program is being loaded.
    bool ProjectLoading() const noexcept;
    // The program last loaded; none before the first.
    std::shared_ptr<const ProjectOverview> CurrentProject() const;
    // Saves the last result (ExportFormats.h) to a file the user names;
    // available once an analysis has succeeded.
    void ExportActionExecute();
    // See pasdeps::ViewModulesList; uses nothing of the window.
    static void ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                                const QModelIndex& parentNode = {});

    // Selects the top-level node of the unit read from the file at `path` (as
    // the last analysis named it) and scrolls to it; false when no unit of the
    // tree came from that file. Nodes are neither rebuilt nor opened.
    bool SelectUnitInTree(const std::string& path);
    // Shows the module read from `path` (as a program's check names it): in
    // the tree when a unit of the tree came from that file, however the path
    // is spelled, else at the centre of the panel "Граф".
    void ShowProblemUnit(const std::string& path);

    // The unit graph of the last successful analysis, or none before the
    // first one. Shared and never changed, so that panels and export can keep
    // it for as long as they need it.
    std::shared_ptr<const UnitGraphAnalysis> CurrentGraph() const;

    // Owned by the window from FormCreate to FormDestroy; the settings manager
    // refers to it without owning it.
    TComponentPtr<TRootOrUserDirFileNameComposer> Composer;

protected:
    // A single folder dragged onto the window is taken as by OpenFolder.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The edit's text as the bytes of a folder path.
    std::string FolderText() const;
    // Places the window on the desktop and gives it its client size.
    void PlaceOnDesktop(QSize clientSize);
    void SetUpAnalysisControls();
    void SetUpFindBar();
    // After FormCreate, since the panels read what the settings remember.
    void SetUpGraphPanels();
    void ShowRunning();
    // A successful analysis has filled the tree.
    void ShowResult();
    // A program has been loaded.
    void ShowProject();
    // The file of the graph's module for a unit of the tree: itself, or for
    // the graph of a program the module's file as the program spells it.
    std::string GraphFileOf(const std::string& treeFile) const;
    // Like SelectUnitInTree, comparing files by their real paths.
    bool SelectSameFileInTree(const std::string& path);
    // `handler` as a slot that runs through the error display.
    template <class Handler>
    auto Guarded(Handler handler) {
        return [this, handler] { errors_.Run(this, [this, &handler] { Call(handler); }); };
    }
    template <class Handler>
    void Call(const Handler& handler) {
        if constexpr (std::is_member_function_pointer_v<Handler>)
            (this->*handler)();
        else
            handler();
    }

    ErrorDisplay errors_;
    PickFolderFn pickFolder_;
    PickSaveFileFn pickSaveFile_;
    PickProjectFileFn pickProjectFile_;
    ChooseProjectOptionsFn chooseProjectOptions_;

    // "Файл" → "Открыть проект…" and "Экспорт…", before "Выход". These are
    // children of the window.
    QAction* openProjectAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    // The status bar's controls.
    QAction* stopAction_ = nullptr;
    QLabel* analysisStatus_ = nullptr;
    QToolButton* stopButton_ = nullptr;
    // The find bar under the tree and its commands (Ctrl+F, F3, Shift+F3).
    FindBar* findBar_ = nullptr;
    QAction* findAction_ = nullptr;
    QAction* findNextAction_ = nullptr;
    QAction* findPreviousAction_ = nullptr;
    // The panels "Циклы" and "Граф" with the menu "Вид"; none when they
    // could not be made.
    GraphPanels* panels_ = nullptr;
    // The program whose graph the panels show; none while they show the
    // folder's.
    std::shared_ptr<const ProjectOverview> shownProject_;
    // Before the analysis' controller, so that it goes second: its runs end
    // before the window's controls go.
    std::unique_ptr<ProjectController> project_;
    // Last, so that it goes first: its runs end, and no result is taken,
    // before the window's controls go.
    std::unique_ptr<AnalysisController> analysis_;

signals:
    // Emitted on the window's thread after a successful analysis has filled
    // the tree.
    void GraphChanged(std::shared_ptr<const pasdeps::UnitGraphAnalysis> graph);
};

}  // namespace pasdeps
