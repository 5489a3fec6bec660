#pragma once

#include "analysis/AnalysisObjects.h"
#include "settings/RootOrUserDirFileNameComposer.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/ErrorDisplay.h"
#include "ui/FolderPicker.h"
#include "ui/ResultTreeView.h"
#include "ui_MainForm.h"

#include <QMainWindow>
#include <QModelIndex>

#include <string>

namespace pasdeps {

inline constexpr const char* kSettingsFileName = "Settings.ini";
// The folder of the settings file below the user's configuration folder.
inline constexpr const char* kSettingsAppFolder = "pasdeps";
inline constexpr const char* kDirsSection = "Dirs";
inline constexpr const char* kLastDirIdent = "LastDir";
inline constexpr const char* kSelectFolderPrompt = "Выбор папки";

// What the window needs from its surroundings. Tests replace the two boxes.
struct TFormServices {
    QString applicationTitle;  // the title of error boxes
    ShowMessageBoxFn showMessageBox = ShowModalMessageBox;
    PickFolderFn pickFolder = PickFolderWithDialog;
};

// The program's one window: the folder edit with its browse button, the
// analyse button, the result tree and the menu "Файл" with "Выход". The
// controls and actions come from MainForm.ui and are public, as the layout's
// components (DirectoryEdit, BitBtn1, BitBtn2, Label1, TreeView1, MainMenu1,
// N1, N2, ActionList1, SelectDirectoryAction, AnalyzeAction).
//
// Every handler runs through the window's ErrorDisplay: an error that leaves
// it is shown in an error box and the window goes on.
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
    // Analyses the edit's folder and shows the result; does nothing when the
    // text names no existing folder.
    void AnalyzeActionExecute();
    // See pasdeps::ViewModulesList; uses nothing of the window.
    static void ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                                const QModelIndex& parentNode = {});

    // Owned by the window from FormCreate to FormDestroy; the settings manager
    // refers to it without owning it.
    TComponentPtr<TRootOrUserDirFileNameComposer> Composer;

private:
    // The edit's text as the bytes of a folder path.
    std::string FolderText() const;
    // Places the window on the desktop and gives it its client size.
    void PlaceOnDesktop(QSize clientSize);
    template <class Handler>
    auto Guarded(Handler handler) {
        return [this, handler] { errors_.Run(this, [this, handler] { (this->*handler)(); }); };
    }

    ErrorDisplay errors_;
    PickFolderFn pickFolder_;
};

}  // namespace pasdeps
