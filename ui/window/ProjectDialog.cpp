/*
 * Asks for the file and options of a program to load, turns the answers into a ProgramRequest, and
 * keeps them in the settings between uses. The choices travel as ProjectDialogChoices:
 * RememberedProjectChoices supplies start values, ProjectDialog fills its fields from such values
 * and Choices reads them back, ProgramRequestFor parses them and RememberProject stores them. An
 * empty text means an open choice at each of these steps.
 */
#include "ui/window/ProjectDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "analysis/CompilerTargets.h"
#include "settings/SimpleSettingsManager.h"
#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

// A list of choices whose first one, with no value, leaves the choice open.
QComboBox* MakeChoice(QWidget* parent, const char* objectName, const char* openText,
                      const std::vector<std::string>& values, const QString& start) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    // The empty data is what ChoiceOf returns for this item, so its label never reaches the
    // request or the settings.
    box->addItem(Tr(openText), QString());
    for (const std::string& value : values) {
        const QString text = DisplayText(value);
        box->addItem(text, text);
    }
    // findData gives -1 for a remembered value the list lacks; with start "Release" and only
    // "Debug" offered, max(-1, 0) selects item 0, the open choice.
    const int at = start.isEmpty() ? 0 : box->findData(start);
    box->setCurrentIndex(std::max(at, 0));
    return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* objectName, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

QString ChoiceOf(const QComboBox* box) {
    // A box the dialog did not create for this kind of file counts as an open choice.
    return box != nullptr ? box->currentData().toString() : QString();
}

// Read as GraphPanels reads its settings: a value never written creates no
// setting, so that a user who never opens a project finds no new section.
std::string Remembered(TSimpleSettingsManager& settings, const char* ident) {
    // A setting the manager already holds wins, as its value may be newer than the stored one; a
    // loaded one lives only for this call.
    if (const TSetting* known = settings.Settings().FindSetting(kProjectSection, ident))
        return known->Value();
    const std::unique_ptr<TSetting> stored = settings.LoadSetting(kProjectSection, ident);
    return stored ? stored->Value() : std::string();
}

}  // namespace

bool operator==(const ProjectDialogChoices& a, const ProjectDialogChoices& b) {
    // A field added to the struct belongs here too, and in Choices, RememberedProjectChoices and
    // RememberProject, or its changes go unnoticed or get lost.
    return a.target == b.target && a.buildMode == b.buildMode && a.config == b.config &&
           a.platform == b.platform && a.defines == b.defines && a.unitPaths == b.unitPaths;
}

std::optional<QString> PickProjectFileWithDialog(QWidget* owner, const QString& caption,
                                                 const QString& startFile) {
    const QString chosen =
        QFileDialog::getOpenFileName(owner, caption, startFile, Tr(kProjectFilters));
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
}

std::optional<ProjectDialogChoices> ChooseProjectOptionsWithDialog(
    QWidget* owner, const QString& file, const ProjectFileOffer& offer,
    const ProjectDialogChoices& start) {
    ProjectDialog dialog(owner, file, offer, start);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choices();
}

ProjectDialog::ProjectDialog(QWidget* parent, const QString& file, const ProjectFileOffer& offer,
                             const ProjectDialogChoices& start)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ProjectDialog"));
    setWindowTitle(Tr(kOpenProjectCaption) + QStringLiteral(": ") + file);
    const std::string path = StoredText(file);
    const bool project = IsProjectFile(path);
    // Tells the two kinds of project apart: a .dproj in any letter case gets a configuration and a
    // platform, any other project file a build mode, and a main file none of the three.
    const bool delphi = project && QString::fromStdString(path).endsWith(QStringLiteral(".dproj"),
                                                                         Qt::CaseInsensitive);
    std::vector<std::string> targets;
    for (const CompilerTarget target : AllTargets()) targets.emplace_back(TargetName(target));
    auto* form = new QFormLayout(this);  // owned by the dialog
    const auto add = [&](const char* label, QWidget* field) {
        form->addRow(Tr(label), field);
        // Drops the label's final colon from the name screen readers use: "Цель:" becomes "Цель".
        // A label passed here must therefore end in one character to lose.
        field->setAccessibleName(Tr(label).chopped(1));
    };
    // Without a project file there is nothing to take the target from, so the open choice is named
    // as the default.
    target_ = MakeChoice(this, "ProjectTarget", project ? kAsInProjectText : kDefaultChoiceText,
                         targets, start.target);
    add(kTargetLabel, target_);
    if (project && !delphi) {
        buildMode_ = MakeChoice(this, "ProjectBuildMode", kAsInProjectText, offer.buildModes,
                                start.buildMode);
        add(kBuildModeLabel, buildMode_);
    }
    if (delphi) {
        config_ = MakeChoice(this, "ProjectConfig", kAsInProjectText, offer.configs, start.config);
        add(kConfigLabel, config_);
        platform_ =
            MakeChoice(this, "ProjectPlatform", kAsInProjectText, offer.platforms, start.platform);
        add(kPlatformLabel, platform_);
    }
    defines_ = MakeEdit(this, "ProjectDefines", start.defines);
    add(kDefinesLabel, defines_);
    unitPaths_ = MakeEdit(this, "ProjectUnitPaths", start.unitPaths);
    add(kUnitPathsLabel, unitPaths_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ProjectButtons"));
    buttons->button(QDialogButtonBox::Ok)->setText(Tr(kOkText));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr(kCancelText));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ProjectDialogChoices ProjectDialog::Choices() const {
    // The order must match the fields of ProjectDialogChoices; they are all texts, so a swap would
    // still compile.
    return {ChoiceOf(target_),   ChoiceOf(buildMode_),       ChoiceOf(config_),
            ChoiceOf(platform_), defines_->text().trimmed(), unitPaths_->text().trimmed()};
}

ProgramRequest ProgramRequestFor(const std::string& file, const ProjectDialogChoices& choices) {
    ProgramRequest request;
    request.path = file;
    if (!choices.target.isEmpty()) {
        request.compiler.target = TargetByName(StoredText(choices.target));
        // Raised rather than left unset, because an unset target would pass for the open choice.
        if (!request.compiler.target)
            throw EProjectFileError("unknown target '" + StoredText(choices.target) + "'");
    }
    static const QRegularExpression kBetweenSymbols(QStringLiteral("[\\s,;]+"));
    // Blanks separate symbols, so none may stand around ":="; "DEBUG, -dLEVEL:=2" splits into
    // "DEBUG" and "-dLEVEL:=2".
    for (QString symbol : choices.defines.split(kBetweenSymbols, Qt::SkipEmptyParts)) {
        // A build line's "-dX" is taken as it is pasted.
        if (symbol.startsWith(QStringLiteral("-d"))) symbol.remove(0, 2);
        // A lone "-d" is empty by now and would add a symbol without a name.
        if (symbol.isEmpty()) continue;
        const std::string text = StoredText(symbol);
        const std::size_t assign = text.find(":=");
        // Without ":=" find gives npos, so substr takes the whole text and the value stays none;
        // "LEVEL:=2" gives the name "LEVEL" and the value "2", and "LEVEL:=" an empty value, not
        // none.
        SymbolChange change{text.substr(0, assign), std::nullopt, true};
        if (assign != std::string::npos) change.value = text.substr(assign + 2);
        request.compiler.symbols.push_back(std::move(change));
    }
    // Split at semicolons alone, so that a folder's name may hold blanks or commas: "src; my
    // units;;" gives "src" and "my units".
    for (const QString& folder : choices.unitPaths.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (const QString trimmed = folder.trimmed(); !trimmed.isEmpty())
            request.compiler.unitPaths.push_back(StoredText(trimmed));
    }
    request.project.buildMode = StoredText(choices.buildMode);
    request.project.config = StoredText(choices.config);
    request.project.platform = StoredText(choices.platform);
    return request;
}

std::string RememberedProjectFile(TSimpleSettingsManager& settings) {
    return Remembered(settings, kProjectFileIdent);
}

ProjectDialogChoices RememberedProjectChoices(TSimpleSettingsManager& settings) {
    const auto text = [&](const char* ident) { return DisplayText(Remembered(settings, ident)); };
    return {text(kProjectTargetIdent),  text(kProjectBuildModeIdent),
            text(kProjectConfigIdent),  text(kProjectPlatformIdent),
            text(kProjectDefinesIdent), text(kProjectUnitPathsIdent)};
}

void RememberProject(TSimpleSettingsManager& settings, const std::string& file,
                     const ProjectDialogChoices& choices) {
    // Empty texts are written as well, so that a choice made for an earlier project does not
    // survive: with the dialog's choices, an .lpi opened after a .dproj clears Config and
    // Platform.
    settings.SetValue(kProjectSection, kProjectFileIdent, file);
    settings.SetValue(kProjectSection, kProjectTargetIdent, StoredText(choices.target));
    settings.SetValue(kProjectSection, kProjectBuildModeIdent, StoredText(choices.buildMode));
    settings.SetValue(kProjectSection, kProjectConfigIdent, StoredText(choices.config));
    settings.SetValue(kProjectSection, kProjectPlatformIdent, StoredText(choices.platform));
    settings.SetValue(kProjectSection, kProjectDefinesIdent, StoredText(choices.defines));
    settings.SetValue(kProjectSection, kProjectUnitPathsIdent, StoredText(choices.unitPaths));
}

}  // namespace pasdeps
