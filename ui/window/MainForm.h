#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QModelIndex>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/FolderOverview.h"
#include "analysis/UnitGraph.h"
#include "settings/RootOrUserDirFileNameComposer.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/find/FindBar.h"
#include "ui/graph/GraphPanels.h"
#include "ui/tree/ResultTreeView.h"
#include "ui/window/AnalysisRun.h"
#include "ui/window/ErrorDisplay.h"
#include "ui/window/FolderPicker.h"
#include "ui/window/SaveFilePicker.h"
#include "ui_MainForm.h"

namespace pasdeps {

inline constexpr const char* kSettingsFileName = "Settings.ini";
// The folder of the settings file below the user's configuration folder.
inline constexpr const char* kSettingsAppFolder = "pasdeps";
inline constexpr const char* kDirsSection = "Dirs";
inline constexpr const char* kLastDirIdent = "LastDir";
inline constexpr const char* kSelectFolderPrompt = "Выбор папки";
inline constexpr const char* kStopText = "Стоп";
inline constexpr const char* kProgressText = "Прочитано файлов: %1, прошло %2";
inline constexpr const char* kStoppingText = "Остановка…";
inline constexpr const char* kStoppedText = "Анализ остановлен";
inline constexpr const char* kExportText = "Экспорт…";
inline constexpr const char* kExportCaption = "Экспорт";
inline constexpr const char* kExportFailedText = "Не удалось записать файл \"%1\". %2";
inline constexpr const char* kIncompleteText = "Дерево неполное: не удалось открыть папок: %1";

// What the window needs from its surroundings. Tests replace the dialogs.
struct TFormServices {
    QString applicationTitle;  // the title of error boxes
    ShowMessageBoxFn showMessageBox = ShowModalMessageBox;
    PickFolderFn pickFolder = PickFolderWithDialog;
    PickSaveFileFn pickSaveFile = PickSaveFileWithDialog;
};

// The program's one window: the folder edit with its browse button, the
// analyse button, the result tree and the menu "Файл" with "Выход". The
// controls and actions come from MainForm.ui and are public, as the layout's
// components (DirectoryEdit, BitBtn1, BitBtn2, Label1, TreeView1, MainMenu1,
// N1, N2, ActionList1, SelectDirectoryAction, AnalyzeAction).
//
// Every handler runs through the window's ErrorDisplay: an error that leaves
// it is shown in an error box and the window goes on.
//
// The analysis runs on a thread of its own, one at a time; the window stays
// responsive, shows its progress in the status bar and can stop it (StopAction,
// Escape, the button "Стоп"). A stopped or failed analysis leaves the tree as
// it was.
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
    bool AnalysisRunning() const noexcept { return run_ != nullptr || TreeView1->Opening(); }
    // Asks the running analysis to stop; its result will not be shown.
    void StopAnalysis();
    // Puts the folder into the edit, its bytes kept as they are, and starts
    // its analysis: `pasdeps FOLDER`, or a folder dropped onto the window.
    void OpenFolder(const std::string& folder);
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

    // The unit graph of the last successful analysis, or none before the
    // first one. Shared and never changed, so that panels and export can keep
    // it for as long as they need it.
    std::shared_ptr<const UnitGraphAnalysis> CurrentGraph() const { return graph_; }

    // Owned by the window from FormCreate to FormDestroy; the settings manager
    // refers to it without owning it.
    TComponentPtr<TRootOrUserDirFileNameComposer> Composer;

    // "Файл" → "Экспорт…", before "Выход"; a child of the window.
    QAction* ExportAction = nullptr;
    // The status bar's controls, children of the window.
    QAction* StopAction = nullptr;
    QLabel* AnalysisStatus = nullptr;
    QToolButton* StopButton = nullptr;
    // The find bar under the tree and its commands (Ctrl+F, F3, Shift+F3),
    // children of the window.
    FindBar* FindBar1 = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* FindPreviousAction = nullptr;
    // The panels "Циклы" and "Граф" with the menu "Вид"; a child of the window.
    GraphPanels* Panels = nullptr;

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
    // The file of the unit whose subtree holds `node`; empty for none.
    std::string UnitPathAt(QModelIndex node) const;
    void ShowRunning(bool running);
    void ShowProgress();
    // On the window's thread once the running analysis has ended.
    void ShowAnalysis();
    void ForgetDoneRuns();
    template <class Handler>
    auto Guarded(Handler handler) {
        return [this, handler] { errors_.Run(this, [this, handler] { (this->*handler)(); }); };
    }

    ErrorDisplay errors_;
    PickFolderFn pickFolder_;
    PickSaveFileFn pickSaveFile_;
    // The folder of the tree shown, as it was given to the analysis.
    std::string analysedFolder_;
    // The file of each top-level node of the tree, in row order.
    std::vector<std::string> unitPaths_;
    std::shared_ptr<const UnitGraphAnalysis> graph_;
    std::shared_ptr<const GraphFindings> findings_;  // of graph_, for the panels

    using Run = AnalysisRun<FolderOverview>;
    std::unique_ptr<Run> run_;  // the analysis whose result is awaited
    // Runs whose result has been taken, releasing the rest on their thread.
    std::vector<std::unique_ptr<Run>> retiring_;
    QElapsedTimer elapsed_;
    QTimer* progressTimer_ = nullptr;  // a child of the window

signals:
    // Emitted on the window's thread after a successful analysis has filled
    // the tree.
    void GraphChanged(std::shared_ptr<const pasdeps::UnitGraphAnalysis> graph);
};

}  // namespace pasdeps
