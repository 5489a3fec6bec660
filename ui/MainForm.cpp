#include "ui/MainForm.h"

#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "platform/FileRoutines.h"
#include "ui/AnchorKeeper.h"
#include "ui/DisplayText.h"
#include "ui/LeakReport.h"
#include "ui/ResultTree.h"

#include <QFontDatabase>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <utility>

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

}  // namespace

TForm1::TForm1(TFormServices services, QWidget* parent)
    : QMainWindow(parent),
      errors_(std::move(services.applicationTitle), std::move(services.showMessageBox)),
      pickFolder_(std::move(services.pickFolder)) {
    setupUi(this);
    setFont(FormFont());
    Label1->adjustSize();  // the label sizes itself to its text
    const QSize clientSize = centralwidget->property("designClientSize").toSize();
    new AnchorKeeper(centralwidget, clientSize);  // owned by the central widget
    PlaceOnDesktop(clientSize);

    connect(DirectoryEdit, &QLineEdit::textChanged, this, Guarded(&TForm1::DirectoryEditChange));
    connect(SelectDirectoryAction, &QAction::triggered, this,
            Guarded(&TForm1::SelectDirectoryActionExecute));
    connect(AnalyzeAction, &QAction::triggered, this, Guarded(&TForm1::AnalyzeActionExecute));

    errors_.Run(this, [this] { FormCreate(); });
}

TForm1::~TForm1() {
    errors_.Run(this, [this] { FormDestroy(); });
}

void TForm1::PlaceOnDesktop(QSize clientSize) {
    // The menu bar lies above the client area.
    resize(clientSize.width(), clientSize.height() + MainMenu1->sizeHint().height());
    const QRect desktop = screen()->virtualGeometry();
    const QSize outer = frameGeometry().size();
    move(desktop.left() + std::max(0, (desktop.width() - outer.width()) / 2),
         desktop.top() + std::max(0, (desktop.height() - outer.height()) / 2));
}

void TForm1::FormCreate() {
    ReportMemoryLeaksOnShutdown = true;
    Composer = MakeComponent<TRootDirFileNameComposer>();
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
    const std::string folder = FolderText();
    if (!DirectoryExists(folder)) return;
    // Declared in this order so that the list goes before the analyser, also
    // when a step raises an error.
    const auto analyser = std::make_unique<TAnalysisManager>();
    TStringList paths;
    const std::unique_ptr<TModuleList> modules = analyser->AnalyzeDirectory(folder, &paths);
    // "Bidirection" is computed from "Used by", so the order matters.
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    ViewModulesList(modules.get(), TreeView1);
    if (modules) unitPaths_.assign(paths.begin(), paths.end());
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
