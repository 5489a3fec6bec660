#pragma once

#include <QTabWidget>
#include <memory>
#include <string>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"
#include "ui/graph/FindingsModels.h"

class QListView;
class QTreeView;

namespace pasdeps {

inline constexpr const char* kCyclesPanelTitle = "Циклы";
inline constexpr const char* kCyclesTab = "Циклы (%1)";
inline constexpr const char* kUnusedTab = "Не используются (%1)";
inline constexpr const char* kExternalTab = "Внешние (%1)";

// The "Циклы" panel: three lists from one analysis of the unit graph, each on
// a tab. "Циклы": the strongly connected components, those over interface uses
// alone (the compiler rejects them) first and marked red, each opening to one
// shortest cycle. "Не используются": units no other module names.
// "Внешние": names defined by no module, each opening to its users.
// Double-clicking a module reports its file. The lists are models over the
// findings as the analysis worked them out; they make rows only as the views
// show them.
class CyclesPanel final : public QTabWidget {
    Q_OBJECT
public:
    explicit CyclesPanel(QWidget* parent = nullptr);

    // The findings of a new analysis (none: empty lists).
    void SetFindings(std::shared_ptr<const GraphFindings> findings);

    // Wide enough for every tab's title (counts of up to six digits) and for
    // the cycles' mark beside a column of names.
    QSize sizeHint() const override;

    QTreeView* Cycles() const noexcept { return cycles_; }
    QListView* Unused() const noexcept { return unused_; }
    QTreeView* External() const noexcept { return external_; }
    CyclesModel& CyclesList() const noexcept { return *cyclesModel_; }
    UnusedModel& UnusedList() const noexcept { return *unusedModel_; }
    ExternalsModel& ExternalList() const noexcept { return *externalModel_; }

signals:
    void UnitChosen(const std::string& path);

private:
    void ChooseNode(const QModelIndex& index);

    std::shared_ptr<const GraphFindings> findings_;
    CyclesModel* cyclesModel_;  // these are owned by the panel, as child objects
    UnusedModel* unusedModel_;
    ExternalsModel* externalModel_;
    QTreeView* cycles_;  // these three are owned by the panel, as its pages
    QListView* unused_;
    QTreeView* external_;
};

}  // namespace pasdeps
