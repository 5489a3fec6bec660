#include "ui/window/MainForm.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QMimeData>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "platform/FileRoutines.h"
#include "reports/ExportFormats.h"
#include "ui/common/DisplayText.h"
#include "ui/tree/ResultTree.h"
#include "ui/window/AnchorKeeper.h"
#include "ui/window/LeakReport.h"

namespace pasdeps {
namespace {

// Every control takes the window's font: Tahoma at 11 pixels, or the
// system's sans font at that size where Tahoma is not installed.
QFont FormFont() {
    const QString tahoma = QStringLiteral("Tahoma");
    QFont font(QFontDatabase::hasFamily(tahoma)
                   ? tahoma
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(11);
    return font;
}

// The folder of a drag that carries exactly one local folder.
std::optional<std::string> DroppedFolder(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return std::nullopt;
    const QByteArray path = QFile::encodeName(url.toLocalFile());
    std::string folder(path.constData(), static_cast<std::size_t>(path.size()));
    if (!DirectoryExists(folder)) return std::nullopt;
    return folder;
}

}  // namespace

TForm1::TForm1(TFormServices services, QWidget* parent)
    : QMainWindow(parent),
      errors_(std::move(services.applicationTitle), std::move(services.showMessageBox)),
      pickFolder_(std::move(services.pickFolder)),
      pickSaveFile_(std::move(services.pickSaveFile)) {
    setupUi(this);
    setFont(FormFont());
    Label1->adjustSize();  // the label sizes itself to its text
    const QSize clientSize = centralwidget->property("designClientSize").toSize();
    new AnchorKeeper(centralwidget, clientSize);  // owned by the central widget
    SetUpAnalysisControls();
    SetUpFindBar();
    PlaceOnDesktop(clientSize);

    connect(DirectoryEdit, &QLineEdit::textChanged, this, Guarded(&TForm1::DirectoryEditChange));
    connect(SelectDirectoryAction, &QAction::triggered, this,
            Guarded(&TForm1::SelectDirectoryActionExecute));
    connect(AnalyzeAction, &QAction::triggered, this, Guarded(&TForm1::AnalyzeActionExecute));
    connect(StopAction, &QAction::triggered, this, Guarded(&TForm1::StopAnalysis));
    connect(ExportAction, &QAction::triggered, this, Guarded(&TForm1::ExportActionExecute));
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });

    setAcceptDrops(true);
    errors_.Run(this, [this] { FormCreate(); });
    errors_.Run(this, [this] { SetUpGraphPanels(); });
}

TForm1::~TForm1() {
    // The tree's selection may still change while the window's children go,
    // when the unit paths are gone already.
    if (Panels != nullptr) disconnect(TreeView1->selectionModel(), nullptr, Panels, nullptr);
    errors_.Run(this, [this] { FormDestroy(); });
}

void TForm1::SetUpAnalysisControls() {
    ExportAction = new QAction(QString::fromUtf8(kExportText), this);
    ExportAction->setObjectName(QStringLiteral("ExportAction"));
    ExportAction->setEnabled(false);  // until there is a result
    N1->insertAction(N2, ExportAction);

    StopAction = new QAction(QString::fromUtf8(kStopText), this);
    StopAction->setObjectName(QStringLiteral("StopAction"));
    StopAction->setShortcut(Qt::Key_Escape);
    StopAction->setShortcutContext(Qt::WindowShortcut);
    StopAction->setEnabled(false);  // also keeps Escape free while nothing runs
    addAction(StopAction);

    AnalysisStatus = new QLabel(this);
    AnalysisStatus->setObjectName(QStringLiteral("AnalysisStatus"));
    StopButton = new QToolButton(this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setDefaultAction(StopAction);
    StopButton->setVisible(false);
    statusBar()->addWidget(AnalysisStatus, 1);
    statusBar()->addPermanentWidget(StopButton);
    statusBar()->setSizeGripEnabled(false);

    // Often enough for a count that moves, seldom enough to cost nothing.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
}

void TForm1::SetUpFindBar() {
    // The bar goes right under the tree: the laid-out controls and the bar
    // share the central place, and the bar takes its room only while shown.
    QWidget* controls = takeCentralWidget();
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);  // owned by `central`
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(controls, 1);
    FindBar1 = new FindBar(TreeView1, central);
    FindBar1->setObjectName(QStringLiteral("FindBar1"));
    FindBar1->hide();
    column->addWidget(FindBar1);
    setCentralWidget(central);

    const auto addShortcut = [this](QAction*& action, const char* name, QKeySequence keys) {
        action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    };
    addShortcut(FindAction, "FindAction", QKeySequence::Find);
    addShortcut(FindNextAction, "FindNextAction", QKeySequence(Qt::Key_F3));
    addShortcut(FindPreviousAction, "FindPreviousAction", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(FindAction, &QAction::triggered, FindBar1, &FindBar::Open);
    connect(FindNextAction, &QAction::triggered, FindBar1, [this] {
        if (FindBar1->isHidden()) FindBar1->Open();
        FindBar1->FindNext();
    });
    connect(FindPreviousAction, &QAction::triggered, FindBar1, [this] {
        if (FindBar1->isHidden()) FindBar1->Open();
        FindBar1->FindPrevious();
    });
}

void TForm1::PlaceOnDesktop(QSize clientSize) {
    // The menu bar lies above the client area, the status bar below it.
    resize(clientSize.width(),
           clientSize.height() + MainMenu1->sizeHint().height() + statusBar()->sizeHint().height());
    const QRect desktop = screen()->virtualGeometry();
    const QSize outer = frameGeometry().size();
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

void TForm1::FormCreate() {
    ReportMemoryLeaksOnShutdown = true;
    Composer = MakeComponent<TRootOrUserDirFileNameComposer>(kSettingsAppFolder);
    Composer->JustFileName = kSettingsFileName;
    TSimpleSettingsManager* manager = SettingsManager();
    manager->SetFileNameComposer(Composer.get());
    const TSetting* lastDir = manager->GetSetting(kDirsSection, kLastDirIdent, "");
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
    return StoredText(text);
}

void TForm1::SelectDirectoryActionExecute() {
    const QString startFolder = DirectoryExists(FolderText()) ? DirectoryEdit->text() : QString();
    const std::optional<QString> chosen =
        pickFolder_(this, QString::fromUtf8(kSelectFolderPrompt), startFolder);
    if (chosen) DirectoryEdit->setText(*chosen);
}

void TForm1::AnalyzeActionExecute() {
    if (run_) return;  // one analysis at a time, also while one is being stopped
    const std::string folder = FolderText();
    if (!DirectoryExists(folder)) return;
    run_ = std::make_unique<Run>(
        [folder](AnalysisProgress& progress) { return AnalyseFolderOverview(folder, progress); },
        this, [this] { errors_.Run(this, [this] { ShowAnalysis(); }); },
        [this] { ForgetDoneRuns(); });
    ShowRunning(true);
}

void TForm1::OpenFolder(const std::string& folder) {
    // The setting holds the bytes; the edit then shows them, and the bytes
    // stay as they are while it does (see DirectoryEditChange).
    SettingsManager()->SetValue(kDirsSection, kLastDirIdent, folder);
    DirectoryEdit->setText(DisplayText(folder));
    AnalyzeActionExecute();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFolder(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<std::string> folder = DroppedFolder(event->mimeData());
    if (!folder) return;
    event->acceptProposedAction();
    errors_.Run(this, [this, &folder] { OpenFolder(*folder); });
}

void TForm1::StopAnalysis() {
    if (!run_) return;
    run_->Cancel();
    ShowProgress();
}

void TForm1::ShowRunning(bool running) {
    AnalyzeAction->setEnabled(!running);
    BitBtn1->setEnabled(!running);
    StopAction->setEnabled(running);
    StopButton->setVisible(running);
    if (running) {
        elapsed_.start();
        progressTimer_->start();
        ShowProgress();
    } else {
        progressTimer_->stop();
        AnalysisStatus->clear();
    }
}

void TForm1::ShowProgress() {
    if (!run_) return;
    if (run_->CancelRequested()) {
        AnalysisStatus->setText(QString::fromUtf8(kStoppingText));
        return;
    }
    const qint64 seconds = elapsed_.elapsed() / 1000;
    const QString time =
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    AnalysisStatus->setText(
        QString::fromUtf8(kProgressText).arg(static_cast<qulonglong>(run_->FilesRead())).arg(time));
}

void TForm1::ShowAnalysis() {
    if (!run_) return;
    Run& run = *run_;
    retiring_.push_back(std::move(run_));
    ShowRunning(false);
    // Whatever happens below, the run's thread then releases the result.
    struct HandBackAtEnd {
        Run& run;
        ~HandBackAtEnd() { run.HandBack(); }
    } handBack{run};

    // A stop that came too late for the analysis to notice still counts: the
    // tree stays as it was.
    bool stopped = run.CancelRequested();
    if (const std::exception_ptr error = run.Error()) {
        try {
            std::rethrow_exception(error);
        } catch (const AnalysisCancelled&) {
            stopped = true;
        }
    }
    if (stopped) {
        AnalysisStatus->setText(QString::fromUtf8(kStoppedText));
        return;
    }
    FolderOverview& result = run.Result();
    if (!result.modules) return;  // the folder was gone: nothing changes
    // The tree was built on the run's thread, as ViewModulesList would fill
    // it; the tree it replaces goes back there to be released.
    TreeView1->Show(result.tree.nodes, result.tree.openings);
    unitPaths_ = std::move(result.unitPaths);
    analysedFolder_ = std::move(result.folder);
    if (result.unlistedFolders > 0)
        AnalysisStatus->setText(QString::fromUtf8(kIncompleteText).arg(result.unlistedFolders));
    // The graph and the findings the window held go back with the result:
    // once the panels have let go of them, the run's thread releases them.
    std::swap(graph_, result.graph);
    std::swap(findings_, result.findings);
    ExportAction->setEnabled(graph_ != nullptr);
    if (Panels != nullptr) Panels->SetFindings(findings_);
    if (graph_) emit GraphChanged(graph_);
    // A tree that ran out of room shows what it holds, with the error; the
    // files, the graph and the panels were taken over first, so that they
    // answer for the tree that is shown.
    if (result.tree.error) std::rethrow_exception(result.tree.error);
}

void TForm1::ExportActionExecute() {
    if (!graph_) return;
    QStringList filters, suffixes;
    for (const ExportFormatInfo& info : kExportFormats) {
        filters << QString::fromUtf8(info.filter);
        suffixes << QString::fromLatin1(info.suffix);
    }
    const std::optional<SaveFileChoice> choice =
        pickSaveFile_(this, QString::fromUtf8(kExportCaption), filters, suffixes);
    if (!choice || choice->filter < 0 || choice->filter >= static_cast<int>(kExportFormats.size()))
        return;
    const std::string bytes =
        ExportBytes(kExportFormats[static_cast<std::size_t>(choice->filter)].format,
                    analysedFolder_, *graph_, TreeView1->Model().Data());
    // Written beside the target and put in its place only when complete, so
    // a failed export leaves an existing file as it was.
    QSaveFile file(choice->path);
    const auto size = static_cast<qint64>(bytes.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size ||
        !file.commit())
        throw EPlatformError(
            StoredText(QString::fromUtf8(kExportFailedText).arg(choice->path, file.errorString())));
}

void TForm1::SetUpGraphPanels() {
    Panels = new GraphPanels(this, MainMenu1);
    connect(Panels, &GraphPanels::UnitChosen, this,
            [this](const std::string& path) { SelectUnitInTree(path); });
    connect(TreeView1->selectionModel(), &QItemSelectionModel::currentChanged, Panels,
            [this](const QModelIndex& current) { Panels->ShowUnit(UnitPathAt(current)); });
}

std::string TForm1::UnitPathAt(QModelIndex node) const {
    while (node.isValid() && node.parent().isValid()) node = node.parent();
    if (!node.isValid() || static_cast<std::size_t>(node.row()) >= unitPaths_.size()) return {};
    return unitPaths_[static_cast<std::size_t>(node.row())];
}

void TForm1::ForgetDoneRuns() {
    std::erase_if(retiring_, [](const std::unique_ptr<Run>& run) { return run->Done(); });
}

bool TForm1::SelectUnitInTree(const std::string& path) {
    const auto found = std::find(unitPaths_.begin(), unitPaths_.end(), path);
    if (found == unitPaths_.end()) return false;
    const QModelIndex unit =
        TreeView1->Model().index(static_cast<int>(found - unitPaths_.begin()), 0);
    if (!unit.isValid()) return false;
    TreeView1->setCurrentIndex(unit);
    TreeView1->scrollTo(unit);
    return true;
}

void TForm1::ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                             const QModelIndex& parentNode) {
    pasdeps::ViewModulesList(modules, treeView, parentNode);
}

}  // namespace pasdeps
