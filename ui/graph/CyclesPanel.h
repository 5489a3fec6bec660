#pragma once

#include <QTabWidget>
#include <memory>
#include <string>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"

class QListWidget;
class QTreeWidget;

namespace pasdeps {

inline constexpr const char* kCyclesPanelTitle = "Циклы";
inline constexpr const char* kCyclesTab = "Циклы (%1)";
inline constexpr const char* kUnusedTab = "Не используются (%1)";
inline constexpr const char* kExternalTab = "Внешние (%1)";
inline constexpr const char* kUnitsColumn = "Модули";
inline constexpr const char* kKindColumn = "Вид";
inline constexpr const char* kUsersColumn = "Используют";
inline constexpr const char* kInterfaceCycleText = "в интерфейсах: не компилируется";
inline constexpr const char* kAnyCycleText = "все ссылки";
inline constexpr const char* kShortestCycleTip = "Кратчайший цикл";

// The "Циклы" panel: three lists from one analysis of the unit graph, each on
// a tab. "Циклы": the strongly connected components, those over interface uses
// alone (the compiler rejects them) first and marked red, each opening to one
// shortest cycle. "Не используются": units no other module names.
// "Внешние": names defined by no module, each opening to its users.
// Double-clicking a module reports its file. The lists come from the
// findings as they are; a panel that is not visible fills them only once it
// is shown.
class CyclesPanel final : public QTabWidget {
    Q_OBJECT
public:
    // Every row that names a module keeps its node in this role (an unsigned
    // number); rows that name none keep nothing there.
    static constexpr int kNodeRole = Qt::UserRole + 1;

    explicit CyclesPanel(QWidget* parent = nullptr);

    // The findings of a new analysis (none: empty lists).
    void SetFindings(std::shared_ptr<const GraphFindings> findings);

    QTreeWidget* Cycles() const noexcept { return cycles_; }
    QListWidget* Unused() const noexcept { return unused_; }
    QTreeWidget* External() const noexcept { return external_; }

signals:
    void UnitChosen(const std::string& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Fill();
    void ChooseNode(const QVariant& node);

    std::shared_ptr<const GraphFindings> findings_;
    bool stale_ = false;   // the lists do not show findings_ yet
    QTreeWidget* cycles_;  // these three are owned by the panel, as its pages
    QListWidget* unused_;
    QTreeWidget* external_;
};

}  // namespace pasdeps
