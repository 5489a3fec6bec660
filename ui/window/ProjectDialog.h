#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "projects/ProgramLoading.h"
#include "projects/ProjectFile.h"

class QComboBox;
class QLineEdit;

namespace pasdeps {

class TSimpleSettingsManager;

inline constexpr const char* kOpenProjectText = "Открыть проект…";
inline constexpr const char* kOpenProjectCaption = "Открыть проект";
inline constexpr const char* kProjectFilters =
    "Проекты и главные файлы (*.lpi *.dproj *.lpr *.dpr *.pas *.pp);;Все файлы (*)";
inline constexpr const char* kTargetLabel = "Цель:";
inline constexpr const char* kBuildModeLabel = "Режим сборки:";
inline constexpr const char* kConfigLabel = "Конфигурация:";
inline constexpr const char* kPlatformLabel = "Платформа:";
inline constexpr const char* kDefinesLabel = "Символы (-d):";
inline constexpr const char* kUnitPathsLabel = "Пути к модулям:";
inline constexpr const char* kAsInProjectText = "Как в проекте";
inline constexpr const char* kDefaultChoiceText = "По умолчанию";
inline constexpr const char* kOkText = "ОК";
inline constexpr const char* kCancelText = "Отмена";
// Where the last project and the dialog's choices are kept.
inline constexpr const char* kProjectSection = "Project";
inline constexpr const char* kProjectFileIdent = "LastFile";
inline constexpr const char* kProjectTargetIdent = "Target";
inline constexpr const char* kProjectBuildModeIdent = "BuildMode";
inline constexpr const char* kProjectConfigIdent = "Config";
inline constexpr const char* kProjectPlatformIdent = "Platform";
inline constexpr const char* kProjectDefinesIdent = "Defines";
inline constexpr const char* kProjectUnitPathsIdent = "UnitPaths";

// What the dialog asks for beside the file; empty texts leave the choice to
// the project file or to the defaults.
struct ProjectDialogChoices {
    QString target;     // a name --target takes
    QString buildMode;  // .lpi
    QString config;     // .dproj
    QString platform;   // .dproj
    QString defines;    // "DEBUG LEVEL:=2", blanks, commas or ";" between
    QString unitPaths;  // folders, ";" between
};

bool operator==(const ProjectDialogChoices& a, const ProjectDialogChoices& b);

// Asks for the main file or project file to open; `startFile` is selected when
// it is not empty. None when the user cancelled. Replaceable, so that tests
// need no modal dialog.
using PickProjectFileFn = std::function<std::optional<QString>(
    QWidget* owner, const QString& caption, const QString& startFile)>;
std::optional<QString> PickProjectFileWithDialog(QWidget* owner, const QString& caption,
                                                 const QString& startFile);

// Asks for what `file` does not fix, starting from `start`; `offer` lists the
// project file's build modes, or configurations and platforms. None when the
// user cancelled. Replaceable, as above.
using ChooseProjectOptionsFn = std::function<std::optional<ProjectDialogChoices>(
    QWidget* owner, const QString& file, const ProjectFileOffer& offer,
    const ProjectDialogChoices& start)>;
std::optional<ProjectDialogChoices> ChooseProjectOptionsWithDialog(
    QWidget* owner, const QString& file, const ProjectFileOffer& offer,
    const ProjectDialogChoices& start);

// The small dialog itself: a target; a build mode for a Lazarus project, or a
// configuration and a platform for a Delphi one; symbols and unit paths.
class ProjectDialog final : public QDialog {
    Q_OBJECT
public:
    ProjectDialog(QWidget* parent, const QString& file, const ProjectFileOffer& offer,
                  const ProjectDialogChoices& start);

    ProjectDialogChoices Choices() const;

    QComboBox* Target() const noexcept { return target_; }
    // None where the file has no such choice.
    QComboBox* BuildMode() const noexcept { return buildMode_; }
    QComboBox* Config() const noexcept { return config_; }
    QComboBox* Platform() const noexcept { return platform_; }
    QLineEdit* Defines() const noexcept { return defines_; }
    QLineEdit* UnitPaths() const noexcept { return unitPaths_; }

private:
    QComboBox* target_;  // these are owned by the dialog, as child widgets
    QComboBox* buildMode_ = nullptr;
    QComboBox* config_ = nullptr;
    QComboBox* platform_ = nullptr;
    QLineEdit* defines_;
    QLineEdit* unitPaths_;
};

// The request that loads `file` with these choices. Raises EProjectFileError
// for a target no one knows.
ProgramRequest ProgramRequestFor(const std::string& file, const ProjectDialogChoices& choices);

// The last project file and the dialog's last choices, as `settings` keeps
// them; read without creating settings that were never written.
std::string RememberedProjectFile(TSimpleSettingsManager& settings);
ProjectDialogChoices RememberedProjectChoices(TSimpleSettingsManager& settings);
void RememberProject(TSimpleSettingsManager& settings, const std::string& file,
                     const ProjectDialogChoices& choices);

}  // namespace pasdeps
