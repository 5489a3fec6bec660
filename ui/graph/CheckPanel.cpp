/*
 * Shows the result of checking a project: a verdict line, the program and its target, a table of
 * problems and the notes. One shared, read-only project feeds everything; SetProject stores it,
 * hands it to the table model and then rewrites the labels. The table copies nothing but reads the
 * project whenever the view asks for a cell. A double click goes the other way, from the row
 * through the problem's module number to a path that is emitted as a signal. Without a project the
 * table is empty and only the verdict label keeps a text.
 */
#include "ui/graph/CheckPanel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

// The values are the model's column numbers in display order, and kColumns counts them by standing
// last. A new column goes before it and needs a case in both data and headerData.
enum Column { kFile, kLine, kColumn, kMessage, kColumns };

const char* VerdictText(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::MissingUnit:
            return kMissingUnitVerdict;
        case ProblemKind::Circular:
            return kCircularVerdict;
        case ProblemKind::MissingInclude:
            return kMissingIncludeVerdict;
    }
    // Reached only by a value outside the listed kinds. With no default in the switch, compilers
    // can warn when a new kind is left out.
    return kMissingUnitVerdict;
}

QLabel* MakeLabel(QWidget* parent, const char* objectName, const char* accessibleName) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setAccessibleName(Tr(accessibleName));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CheckProblemsModel::CheckProblemsModel(QObject* parent) : QAbstractTableModel(parent) {}

void CheckProblemsModel::SetProject(std::shared_ptr<const ProjectOverview> project) {
    // The swap has to happen between the two calls: they tell attached views to drop the indexes
    // and row counts they hold for the old project.
    beginResetModel();
    project_ = std::move(project);
    endResetModel();
}

int CheckProblemsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children; answering with the full
    // count would make a tree view show the rows again under each row.
    if (parent.isValid() || !project_) return 0;
    return static_cast<int>(project_->program.check.problems.size());
}

int CheckProblemsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant CheckProblemsModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the present project because it is used directly as an index into
    // the problems.
    if (!index.isValid() || !project_ || index.row() >= rowCount()) return {};
    const CheckProblem& problem =
        project_->program.check.problems[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
            case kFile:
                return DisplayText(problem.at.file);
            case kLine:
                // The number is passed on as a number in a type QVariant can hold, so the view
                // formats it.
                return static_cast<qulonglong>(problem.at.line);
            case kColumn:
                return static_cast<qulonglong>(problem.at.column);
            case kMessage:
                return DisplayText(problem.message);
            default:
                return {};
        }
    }
    if (role == Qt::TextAlignmentRole && (index.column() == kLine || index.column() == kColumn))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant CheckProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kFile:
            return Tr(kCheckFileColumn);
        case kLine:
            return Tr(kCheckLineColumn);
        case kColumn:
            return Tr(kCheckColumnColumn);
        case kMessage:
            return Tr(kCheckMessageColumn);
        default:
            return {};
    }
}

CheckPanel::CheckPanel(QWidget* parent)
    : QWidget(parent),
      model_(new CheckProblemsModel(this)),
      verdict_(MakeLabel(this, "CheckVerdict", kVerdictName)),
      program_(MakeLabel(this, "CheckProgram", kProgramName)),
      problems_(new QTreeView(this)),
      notes_(MakeLabel(this, "CheckNotes", kNotesName)) {
    // The font is copied, changed and set again because a widget hands out its font only as a
    // constant.
    QFont bold = verdict_->font();
    bold.setBold(true);
    verdict_->setFont(bold);
    problems_->setObjectName(QStringLiteral("CheckProblems"));
    problems_->setAccessibleName(Tr(kProblemsName));
    problems_->setModel(model_);
    problems_->setRootIsDecorated(false);
    // Lets the view measure one row and use its height for all, which keeps long lists quick; it
    // relies on the rows being equally high.
    problems_->setUniformRowHeights(true);
    problems_->setAllColumnsShowFocus(true);
    QHeaderView* header = problems_->header();
    header->setStretchLastSection(true);
    // Sections are addressed by number here and exist only once the model is set, so this has to
    // stay after setModel. The message column, being last, takes the width that is left.
    header->setSectionResizeMode(kLine, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(kColumn, QHeaderView::ResizeToContents);
    auto* column = new QVBoxLayout(this);  // owned by the panel
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(verdict_);
    column->addWidget(program_);
    column->addWidget(problems_, 1);
    column->addWidget(notes_);
    connect(problems_, &QTreeView::doubleClicked, this, &CheckPanel::ChooseProblem);
    // Puts the labels into the state without a project, so a new panel looks the same as one whose
    // project was taken away.
    SetProject(nullptr);
}

void CheckPanel::SetProject(std::shared_ptr<const ProjectOverview> project) {
    project_ = std::move(project);
    // The model gets the same shared project, so a row number means the same problem in the view
    // and in ChooseProblem.
    model_->SetProject(project_);
    if (!project_) {
        verdict_->setText(Tr(kNoProjectText));
        program_->clear();
        program_->hide();
        notes_->clear();
        notes_->hide();
        return;
    }
    const std::vector<CheckProblem>& problems = project_->program.check.problems;
    // The first problem alone chooses the wording and the count covers them all: two problems led
    // by a circular one read "Не компилируется: циклическая ссылка модулей (ошибок: 2)".
    verdict_->setText(problems.empty() ? Tr(kCompilesText)
                                       : Tr(kProblemCountText)
                                             .arg(Tr(VerdictText(problems.front().kind)))
                                             .arg(static_cast<qulonglong>(problems.size())));
    program_->setText(Tr(kProgramText)
                          .arg(DisplayText(project_->program.main))
                          .arg(DisplayText(project_->program.target)));
    program_->show();
    QStringList notes;
    for (const std::string& note : project_->notes) notes << DisplayText(note);
    notes_->setText(notes.join(QLatin1Char('\n')));
    // A hidden label takes no space in the layout, so a project without notes leaves the room to
    // the table.
    notes_->setVisible(!notes.isEmpty());
}

void CheckPanel::ChooseProblem(const QModelIndex& index) {
    if (!project_ || !index.isValid()) return;
    const ProjectCheck& check = project_->program.check;
    const auto row = static_cast<std::size_t>(index.row());
    if (row >= check.problems.size()) return;
    // The problem names its module by position in check.modules. A number outside that list means
    // there is no file to report, and the double click does nothing.
    const std::size_t module = check.problems[row].module;
    if (module >= check.modules.size()) return;
    emit UnitChosen(check.modules[module].path);
}

}  // namespace pasdeps
