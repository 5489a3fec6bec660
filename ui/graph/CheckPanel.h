#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>
#include <string>

#include "projects/ProjectOverview.h"

class QLabel;
class QTreeView;

namespace pasdeps {

inline constexpr const char* kCheckPanelTitle = "Проверка";
inline constexpr const char* kCheckFileColumn = "Файл";
inline constexpr const char* kCheckLineColumn = "Строка";
inline constexpr const char* kCheckColumnColumn = "Столбец";
inline constexpr const char* kCheckMessageColumn = "Сообщение";
inline constexpr const char* kNoProjectText = "Откройте проект: «Файл» → «Открыть проект…».";
inline constexpr const char* kProgramText = "Программа: %1, цель: %2";
inline constexpr const char* kCompilesText = "Ошибок нет";
inline constexpr const char* kMissingUnitVerdict = "Не компилируется: модуль не найден";
inline constexpr const char* kCircularVerdict = "Не компилируется: циклическая ссылка модулей";
inline constexpr const char* kMissingIncludeVerdict =
    "Не компилируется: не открывается включаемый файл";
inline constexpr const char* kProblemCountText = "%1 (ошибок: %2)";
inline constexpr const char* kVerdictName = "Вердикт";
inline constexpr const char* kProgramName = "Программа";
inline constexpr const char* kProblemsName = "Ошибки";
inline constexpr const char* kNotesName = "Замечания";

// The problems of a program's check as rows, the compiler's first one first:
// file, line, column and message as the compiler writes them.
class CheckProblemsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CheckProblemsModel(QObject* parent = nullptr);

    // The check of a new program (none: no rows).
    void SetProject(std::shared_ptr<const ProjectOverview> project);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const ProjectOverview> project_;
};

// The "Проверка" panel: the verdict of the program last opened, the program
// and its target, the problems in the compiler's order and what the loading
// noted. Double-clicking a problem reports the file of the module whose text
// holds it.
class CheckPanel final : public QWidget {
    Q_OBJECT
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    void SetProject(std::shared_ptr<const ProjectOverview> project);

    QLabel* Verdict() const noexcept { return verdict_; }
    QLabel* Program() const noexcept { return program_; }
    QTreeView* Problems() const noexcept { return problems_; }
    QLabel* Notes() const noexcept { return notes_; }
    CheckProblemsModel& ProblemList() const noexcept { return *model_; }

signals:
    void UnitChosen(const std::string& path);

private:
    void ChooseProblem(const QModelIndex& index);

    std::shared_ptr<const ProjectOverview> project_;
    CheckProblemsModel* model_;  // these are owned by the panel, as child objects
    QLabel* verdict_;
    QLabel* program_;
    QTreeView* problems_;
    QLabel* notes_;
};

}  // namespace pasdeps
