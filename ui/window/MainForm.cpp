/*
 * Runs the main window: it joins the folder edit, the result tree, the find bar and the graph
 * panels with two background jobs, a folder's analysis and a project's loading. User actions start
 * a job through its controller, whose signals come back to ShowRunning, ShowResult or ShowProject.
 * The folder lives both in the edit and in the settings, which keep its exact bytes. shownProject_
 * tells whether the panels are showing a project, and with it file paths are translated between
 * the tree's spelling and the project's.
 */
#include "ui/window/MainForm.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/FileRoutines.h"
#include "reports/ExportFormats.h"
#include "ui/common/DisplayText.h"
#include "ui/find/FindBar.h"
#include "ui/graph/GraphPanels.h"
#include "ui/tree/ResultTree.h"
#include "ui/window/AnalysisController.h"
#include "ui/window/AnchorKeeper.h"
#include "ui/window/ExportFile.h"
#include "ui/window/LeakReport.h"
#include "ui/window/ProjectController.h"

namespace pasdeps {
namespace {

// Every control takes the window's font: Tahoma at 11 pixels, or the
// system's sans font at that size where Tahoma is not installed.
QFont FormFont() {
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font(QFontDatabase::hasFamily(tahoma)
                   ? tahoma
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    // Pixels rather than points, so that the size does not depend on the screen's resolution
    // setting, as the layout's pixel distances do not either.
    font.setPixelSize(11);
    return font;
}

// The folder of a drag that carries exactly one local folder.
std::optional<std::string> DroppedFolder(const QMimeData* data) {
    // Several folders dropped at once are refused as a whole; none of them is picked.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return std::nullopt;
    // The file system's own bytes are needed here, as the rest of the program names folders by
    // bytes and not by QString.
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    std::string folder(path.constData(), static_cast<std::size_t>(path.size()));
    if (!DirectoryExists(folder)) return std::nullopt;
    return folder;
}

}  // namespace

// The order matters: setupUi makes the widgets, the controllers need the tree and errors_, the
// SetUp methods make the actions, and only then can the signals be connected. Loading the settings
// and building the panels come last, each in its own guard, so that a failure in one is shown and
// the window still opens.
TForm1::TForm1(TFormServices services, QWidget* parent)
    : QMainWindow(parent),
      errors_(std::move(services.applicationTitle), std::move(services.showMessageBox)),
      pickFolder_(std::move(services.pickFolder)),
      pickSaveFile_(std::move(services.pickSaveFile)),
      pickProjectFile_(std::move(services.pickProjectFile)),
      chooseProjectOptions_(std::move(services.chooseProjectOptions)) {
    setupUi(this);
    setFont(FormFont());
    Label1->adjustSize();  // the label sizes itself to its text
    const QSize clientSize = centralwidget->property("designClientSize").toSize();
    // Made while the controls still have their design geometry, before the find bar's layout and
    // the window's placement resize them.
    new AnchorKeeper(centralwidget, clientSize);  // owned by the central widget
    project_ = std::make_unique<ProjectController>(errors_, this);
    analysis_ = std::make_unique<AnalysisController>(*TreeView1, errors_, this);
    SetUpAnalysisControls();
    SetUpFindBar();
    PlaceOnDesktop(clientSize);

    connect(DirectoryEdit, &QLineEdit::textChanged, this, Guarded(&TForm1::DirectoryEditChange));
    connect(SelectDirectoryAction, &QAction::triggered, this,
            Guarded(&TForm1::SelectDirectoryActionExecute));
    connect(AnalyzeAction, &QAction::triggered, this, Guarded(&TForm1::AnalyzeActionExecute));
    connect(stopAction_, &QAction::triggered, this, Guarded(&TForm1::StopAnalysis));
    connect(exportAction_, &QAction::triggered, this, Guarded(&TForm1::ExportActionExecute));
    connect(openProjectAction_, &QAction::triggered, this,
            Guarded(&TForm1::OpenProjectActionExecute));
    connect(analysis_.get(), &AnalysisController::RunningChanged, this, [this] { ShowRunning(); });
    connect(project_.get(), &ProjectController::RunningChanged, this, [this] { ShowRunning(); });
    connect(project_.get(), &ProjectController::StatusChanged, analysisStatus_, &QLabel::setText);
    // Taken inside the controller's own guard, as the analysis' result is.
    connect(project_.get(), &ProjectController::ResultTaken, this, [this] { ShowProject(); });
    connect(analysis_.get(), &AnalysisController::StatusChanged, analysisStatus_, &QLabel::setText);
    // Taken inside the controller's own guard: an error here is shown as the
    // analysis' own would be.
    connect(analysis_.get(), &AnalysisController::ResultTaken, this, [this] { ShowResult(); });

    setAcceptDrops(true);
    errors_.Run(this, [this] { FormCreate(); });
    // Comes after FormCreate, since the panels are given the settings manager, which gets its file
    // name there. After an error in here panels_ may not be usable, so code that runs later checks
    // it for null.
    errors_.Run(this, [this] { SetUpGraphPanels(); });
}

TForm1::~TForm1() {
    // The tree's selection may still change while the window's children go,
    // the tree among them.
    if (panels_ != nullptr) disconnect(TreeView1->selectionModel(), nullptr, panels_, nullptr);
    // Guarded because an exception leaving a destructor would end the program.
    errors_.Run(this, [this] { FormDestroy(); });
}

// Wider than the controller's own Running: it stays true while the tree is still opening.
// AnalyzeActionExecute asks the controller alone, so an opening tree does not hold up a new
// analysis.
bool TForm1::AnalysisRunning() const noexcept {
    return analysis_->Running() || TreeView1->Opening();
}

std::shared_ptr<const UnitGraphAnalysis> TForm1::CurrentGraph() const { return analysis_->Graph(); }

void TForm1::SetUpAnalysisControls() {
    openProjectAction_ = new QAction(QString::fromUtf8(kOpenProjectText), this);
    openProjectAction_->setObjectName(QStringLiteral("OpenProjectAction"));
    // Inserted right before N2, as the export action is afterwards, so this one stands ahead of it
    // in the menu.
    N1->insertAction(N2, openProjectAction_);

    exportAction_ = new QAction(QString::fromUtf8(kExportText), this);
    exportAction_->setObjectName(QStringLiteral("ExportAction"));
    exportAction_->setEnabled(false);  // until there is a result
    N1->insertAction(N2, exportAction_);

    stopAction_ = new QAction(QString::fromUtf8(kStopText), this);
    stopAction_->setObjectName(QStringLiteral("StopAction"));
    stopAction_->setShortcut(Qt::Key_Escape);
    stopAction_->setShortcutContext(Qt::WindowShortcut);
    stopAction_->setEnabled(false);  // also keeps Escape free while nothing runs
    // The action is in no menu, and a shortcut works only for an action that belongs to a widget;
    // adding it to the window makes Escape work.
    addAction(stopAction_);

    analysisStatus_ = new QLabel(this);
    analysisStatus_->setObjectName(QStringLiteral("AnalysisStatus"));
    stopButton_ = new QToolButton(this);
    stopButton_->setObjectName(QStringLiteral("StopButton"));
    // The button takes its text and enabled state from the action and triggers it when clicked, so
    // it needs no connection of its own.
    stopButton_->setDefaultAction(stopAction_);
    stopButton_->setVisible(false);
    statusBar()->addWidget(analysisStatus_, 1);
    statusBar()->addPermanentWidget(stopButton_);
    statusBar()->setSizeGripEnabled(false);
}

void TForm1::SetUpFindBar() {
    // The bar goes right under the tree: the laid-out controls and the bar
    // share the central place, and the bar takes its room only while shown.
    QWidget* controls = takeCentralWidget();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);  // owned by `central`
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // takeCentralWidget gave up the old central widget without deleting it; the layout now gives
    // it a new parent. The stretch of 1 hands it all the spare height, so showing the bar shrinks
    // it, and the AnchorKeeper, which still watches it, places the controls again.
    column->addWidget(controls, 1);
    findBar_ = new FindBar(TreeView1, central);
    findBar_->setObjectName(QStringLiteral("FindBar1"));
    findBar_->hide();
    column->addWidget(findBar_);
    setCentralWidget(central);

    // The action comes in as a reference to the member pointer, so the call also fills findAction_
    // and its siblings, which the connections below use.
    const auto addShortcut = [this](QAction*& action, const char* name, QKeySequence keys) {
        action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    };
    addShortcut(findAction_, "FindAction", QKeySequence::Find);
    addShortcut(findNextAction_, "FindNextAction", QKeySequence(Qt::Key_F3));
    addShortcut(findPreviousAction_, "FindPreviousAction", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(findAction_, &QAction::triggered, findBar_, Guarded([this] { findBar_->Open(); }));
    connect(findNextAction_, &QAction::triggered, findBar_, Guarded([this] {
                // F3 also works while the bar is closed: it opens the bar first and then searches.
                if (findBar_->isHidden()) findBar_->Open();
                findBar_->FindNext();
            }));
    connect(findPreviousAction_, &QAction::triggered, findBar_, Guarded([this] {
                if (findBar_->isHidden()) findBar_->Open();
                findBar_->FindPrevious();
            }));
}

void TForm1::PlaceOnDesktop(QSize clientSize) {
    // The menu bar lies above the client area, the status bar below it.
    resize(clientSize.width(),
           clientSize.height() + MainMenu1->sizeHint().height() + statusBar()->sizeHint().height());
    // The desktop is the area of all screens together, and its left or top edge may be negative.
    // With a left edge of 0, a width of 1920 and a window 800 wide, the window starts at 560. A
    // window larger than the desktop gets an offset of 0, which keeps its top left corner in
    // reach.
    const QRect desktop = screen()->virtualGeometry();
    const QSize outer = frameGeometry().size();
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

// The composer gets its file name before the manager gets the composer, and the manager has both
// before the first setting is asked for.
void TForm1::FormCreate() {
    ReportMemoryLeaksOnShutdown = true;
    Composer = MakeComponent<TRootOrUserDirFileNameComposer>(kSettingsAppFolder);
    Composer->JustFileName = kSettingsFileName;
    TSimpleSettingsManager* manager = SettingsManager();
    manager->SetFileNameComposer(Composer.get());
    const TSetting* lastDir = manager->GetSetting(kDirsSection, kLastDirIdent, "");
    // textChanged is already connected, so a non-empty folder runs DirectoryEditChange; it finds
    // the setting showing the same text and leaves the stored bytes alone.
    DirectoryEdit->setText(DisplayText(lastDir->Value()));
}

void TForm1::FormDestroy() { Composer.reset(); }

void TForm1::DirectoryEditChange() {
    TSimpleSettingsManager* manager = SettingsManager();
    const QString text = DirectoryEdit->text();
    // A stored text that is not UTF-8 is shown through Latin-1 and would not
    // come back as the same bytes; while the edit shows it unchanged, the
    // stored bytes stay as they are.
    if (DisplayText(manager->GetSetting(kDirsSection, kLastDirIdent, "")->Value()) == text) return;
    manager->SetValue(kDirsSection, kLastDirIdent, StoredText(text));
}

std::string TForm1::FolderText() const {
    const QString text = DirectoryEdit->text();
    // The stored setting always holds the edit's text; its bytes name the
    // folder also when they are not UTF-8.
    const TSetting* lastDir =
        SettingsManager()->Settings().FindSetting(kDirsSection, kLastDirIdent);
    if (lastDir != nullptr && DisplayText(lastDir->Value()) == text) return lastDir->Value();
    // Reached when there is no setting yet or when it shows as something other than the edit's
    // text.
    return StoredText(text);
}

void TForm1::SelectDirectoryActionExecute() {
    // A folder that does not exist is not passed on, and the dialog gets an empty start folder.
    // The check uses the exact bytes, while the dialog gets the displayed text.
    const QString startFolder = DirectoryExists(FolderText()) ? DirectoryEdit->text() : QString();
    const std::optional<QString> chosen =
        pickFolder_(this, QString::fromUtf8(kSelectFolderPrompt), startFolder);
    // Setting the text runs DirectoryEditChange, which stores the choice. Cancelling changes
    // nothing.
    if (chosen) DirectoryEdit->setText(*chosen);
}

void TForm1::AnalyzeActionExecute() {
    if (analysis_->Running()) return;  // one at a time, also while one is being stopped
    const std::string folder = FolderText();
    // An empty or mistyped folder starts nothing and shows no message.
    if (!DirectoryExists(folder)) return;
    analysis_->Start(folder);
}

// Takes the folder as bytes, from a drop for instance. While an analysis is running, the folder is
// still stored and shown, but AnalyzeActionExecute returns without starting another.
void TForm1::OpenFolder(const std::string& folder) {
    errors_.Run(this, [this, &folder] {
        // The setting holds the bytes; the edit then shows them, and the bytes
        // stay as they are while it does (see DirectoryEditChange).
        SettingsManager()->SetValue(kDirsSection, kLastDirIdent, folder);
        DirectoryEdit->setText(DisplayText(folder));
        AnalyzeActionExecute();
    });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFolder(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    // Looked up again rather than kept from dragEnterEvent, as the folder may have gone in the
    // meantime.
    const std::optional<std::string> folder = DroppedFolder(event->mimeData());
    if (!folder) return;
    event->acceptProposedAction();
    OpenFolder(*folder);
}

// The two jobs can run at the same time, and the one stop action ends both.
void TForm1::StopAnalysis() {
    analysis_->Stop();
    project_->Stop();
}

// Each job blocks only its own start. While just an analysis runs, AnalyzeAction and BitBtn1 are
// off, opening a project stays possible, and the stop action and its button are there; they go
// only when both jobs have ended.
void TForm1::ShowRunning() {
    const bool analysing = analysis_->Running();
    const bool loading = project_->Running();
    AnalyzeAction->setEnabled(!analysing);
    BitBtn1->setEnabled(!analysing);
    openProjectAction_->setEnabled(!loading);
    stopAction_->setEnabled(analysing || loading);
    stopButton_->setVisible(analysing || loading);
}

void TForm1::ShowResult() {
    const std::shared_ptr<const UnitGraphAnalysis>& graph = analysis_->Graph();
    exportAction_->setEnabled(graph != nullptr);
    // The panels now belong to the folder's analysis. With no shown project GraphFileOf returns
    // the tree's paths unchanged. The project itself stays with its controller, where
    // ShowProblemUnit can find it again.
    shownProject_.reset();
    if (panels_ != nullptr) panels_->SetFindings(analysis_->Findings());
    if (graph) emit GraphChanged(graph);
}

bool TForm1::ProjectLoading() const noexcept { return project_->Running(); }

std::shared_ptr<const ProjectOverview> TForm1::CurrentProject() const {
    return project_->Project();
}

void TForm1::OpenProjectActionExecute() {
    // Asked before the dialog opens, so that nobody chooses a file in vain; OpenProject asks once
    // more.
    if (project_->Running()) return;
    const std::optional<QString> chosen =
        pickProjectFile_(this, QString::fromUtf8(kOpenProjectCaption),
                         DisplayText(RememberedProjectFile(*SettingsManager())));
    if (chosen) OpenProject(StoredText(*chosen));
}

void TForm1::OpenProject(const std::string& file) {
    if (project_->Running()) return;
    TSimpleSettingsManager& settings = *SettingsManager();
    // Any other kind of file gets an empty offer, and the options dialog is shown for it all the
    // same.
    const ProjectFileOffer offer =
        IsProjectFile(file) ? ReadProjectFileOffer(file) : ProjectFileOffer();
    const std::optional<ProjectDialogChoices> choices =
        chooseProjectOptions_(this, DisplayText(file), offer, RememberedProjectChoices(settings));
    if (!choices) return;
    // The request is built before anything is remembered, so an error here leaves the remembered
    // file and choices as they were. Cancelling the dialog above does so too.
    ProgramRequest request = ProgramRequestFor(file, *choices);
    RememberProject(settings, file, *choices);
    project_->Start(std::move(request));
}

void TForm1::ShowProject() {
    const std::shared_ptr<const ProjectOverview>& project = project_->Project();
    if (!project || panels_ == nullptr) return;
    // Must be set before GraphFileOf is called below, which translates the tree's current unit
    // through it.
    shownProject_ = project;
    panels_->SetProject(project);
    panels_->SetFindings(project->findings);
    // The verdict is what was asked for: its panel comes into view.
    panels_->CheckDock()->show();
    panels_->ShowUnit(
        GraphFileOf(std::string(TreeView1->Model().UnitFileAt(TreeView1->currentIndex()))));
}

// Translates a path as the tree spells it into the shown project's spelling of the same file. If
// the tree has "/link/A.pas", its real path is "/src/A.pas" and the project lists that one as
// "../src/A.pas", the result is "../src/A.pas". A file outside the project, or any file while no
// project is shown, comes back unchanged.
std::string TForm1::GraphFileOf(const std::string& treeFile) const {
    if (!shownProject_ || treeFile.empty()) return treeFile;
    const auto found = shownProject_->moduleFileByRealPath.find(RealFilePath(treeFile));
    return found != shownProject_->moduleFileByRealPath.end() ? found->second : treeFile;
}

// Tries the cheap lookup by exact path first, then the search by real path. Only when the tree has
// no such unit does the graph panel come into view and show the unit by itself.
void TForm1::ShowProblemUnit(const std::string& path) {
    if (SelectUnitInTree(path) || SelectSameFileInTree(path)) return;
    if (panels_ == nullptr) return;
    // The problem's program goes back into the panels when a folder's
    // analysis has taken its place since.
    const std::shared_ptr<const ProjectOverview>& project = project_->Project();
    // Compares the pointers, not the contents: a project loaded anew counts as another one even if
    // it comes from the same file.
    if (project && shownProject_ != project) {
        shownProject_ = project;
        panels_->SetFindings(project->findings);
    }
    panels_->GraphDock()->show();
    panels_->ShowUnit(path);
}

// Finds a unit whose path is spelled differently in the tree, through a symbolic link for
// instance, and selects it. Only the top-level rows are searched, and the first match wins.
bool TForm1::SelectSameFileInTree(const std::string& path) {
    const ResultTreeModel& model = TreeView1->Model();
    const std::string_view name = ExtractFileName(path);
    std::string real;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex unit = model.index(row, 0);
        const std::string_view file = model.UnitFileAt(unit);
        // Only a file of the same name can be the same file; the real paths
        // are worked out for those alone.
        if (ExtractFileName(file) != name) continue;
        // Worked out at the first row with the same file name and kept for the later ones; if no
        // name matches, it is not worked out at all.
        if (real.empty()) real = RealFilePath(path);
        if (RealFilePath(std::string(file)) != real) continue;
        TreeView1->setCurrentIndex(unit);
        TreeView1->scrollTo(unit);
        return true;
    }
    return false;
}

void TForm1::ExportActionExecute() {
    // Holding a share of its own keeps this graph alive while the dialog is open and until the
    // file is written.
    const std::shared_ptr<const UnitGraphAnalysis> graph = analysis_->Graph();
    if (!graph) return;
    const std::optional<SaveFileChoice> choice =
        pickSaveFile_(this, QString::fromUtf8(kExportCaption), ExportFilters(), ExportSuffixes());
    // The dialog was given its filters in the order of kExportFormats, so the chosen filter's
    // number is the index of the format. A number outside the table ends the export just as
    // cancelling does.
    if (!choice || choice->filter < 0 || choice->filter >= static_cast<int>(kExportFormats.size()))
        return;
    WriteExportFile(choice->path, kExportFormats[static_cast<std::size_t>(choice->filter)].format,
                    analysis_->Folder(), *graph, TreeView1->Model().Data());
}

// Connects tree and panels in both directions. A unit chosen in a panel is selected in the tree,
// and the tree's change of current row then calls ShowUnit on the panels with the path in the
// project's spelling.
void TForm1::SetUpGraphPanels() {
    panels_ = new GraphPanels(this, MainMenu1, *SettingsManager());
    panels_->setObjectName(QStringLiteral("GraphPanels"));
    connect(panels_, &GraphPanels::UnitChosen, this, [this](const std::string& path) {
        errors_.Run(this, [this, &path] {
            // A program's modules may be spelled otherwise than the tree's.
            if (!SelectUnitInTree(path) && shownProject_) SelectSameFileInTree(path);
        });
    });
    connect(panels_, &GraphPanels::ProblemUnitChosen, this, [this](const std::string& path) {
        errors_.Run(this, [this, &path] { ShowProblemUnit(path); });
    });
    // panels_ is the receiver here although the lambda uses the window: the destructor disconnects
    // the selection model by that receiver.
    connect(
        TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, panels_,
        [this](const QModelIndex& current) {
            errors_.Run(this, [this, &current] {
                panels_->ShowUnit(GraphFileOf(std::string(TreeView1->Model().UnitFileAt(current))));
            });
        });
}

// Selects the unit with exactly this path and scrolls to it. The result tells the callers whether
// to go on to the search by real path; when it is false, the selection has not changed.
bool TForm1::SelectUnitInTree(const std::string& path) {
    const QModelIndex unit = TreeView1->Model().UnitIndexOfFile(path);
    if (!unit.isValid()) return false;
    TreeView1->setCurrentIndex(unit);
    TreeView1->scrollTo(unit);
    return true;
}

void TForm1::ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                             const QModelIndex& parentNode) {
    // The qualified name picks the free function; without it the call would find this method and
    // recurse.
    pasdeps::ViewModulesList(modules, treeView, parentNode);
}

}  // namespace pasdeps
