#pragma once

// The models behind the "Циклы" panel's three lists. They read the findings
// as the analysis left them and make nothing per row up front: views ask for
// the rows they show, and every list (top rows as well as children) grows a
// chunk at a time as a view reaches its end, so 50,000 units cost the
// window's thread no more than a screenful.

#include <QAbstractItemModel>
#include <QIcon>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"

namespace pasdeps {

inline constexpr const char* kUnitsColumn = "Модули";
inline constexpr const char* kKindColumn = "Вид";
inline constexpr const char* kUsersColumn = "Используют";
inline constexpr const char* kInterfaceCycleText = "в интерфейсах: не компилируется";
inline constexpr const char* kAnyCycleText = "все ссылки";
inline constexpr const char* kShortestCycleTip = "Кратчайший цикл";
// The row below a component larger than its shortest cycle; it opens to all
// of the component's members.
inline constexpr const char* kAllMembersText = "Все модули (%1)";
// A component's text when its names do not fit a line.
inline constexpr const char* kCutNamesText = "%1 … (модулей: %2)";

// Every row that names a module keeps its node in this role (an unsigned
// number); rows that name none keep nothing there.
inline constexpr int kNodeRole = Qt::UserRole + 1;

// Rows a list grows by when a view reaches its end: more than a screenful.
inline constexpr int kRowsPerFetch = 128;
// No text or tooltip of a row is longer than this many characters.
inline constexpr int kMaxRowChars = 120;

// `text` as it stands when it fits kMaxRowChars, else its start and its end
// with "…" between them.
QString OneLine(const QString& text);
// The names of `nodes` joined by ", " as far as they fit kMaxRowChars; `cut`
// tells whether some were left out.
QString NamesLine(const UnitGraph& graph, const std::vector<NodeId>& nodes, bool* cut);

// How many rows of each list a model has shown so far, by a key of the list.
class FetchedRows {
public:
    int Shown(std::uint64_t list, std::size_t total) const;
    bool CanGrow(std::uint64_t list, std::size_t total) const;
    // The rows the next chunk adds, [first, last]; false when there are none.
    bool NextChunk(std::uint64_t list, std::size_t total, int* first, int* last) const;
    void SetShown(std::uint64_t list, int shown) { shown_[list] = shown; }
    void Clear() { shown_.clear(); }

    // Held while a model tells its views of new rows or a reset: a view that
    // asks for more from inside that notice is answered when it asks again
    // after it, so that changes never nest.
    class Notice {
    public:
        explicit Notice(FetchedRows& rows) : rows_(rows) { rows_.notifying_ = true; }
        ~Notice() { rows_.notifying_ = false; }
        Notice(const Notice&) = delete;
        Notice& operator=(const Notice&) = delete;

    private:
        FetchedRows& rows_;
    };
    bool Notifying() const noexcept { return notifying_; }

private:
    std::unordered_map<std::uint64_t, int> shown_;
    bool notifying_ = false;
};

// A model whose lists (top rows as well as children) grow a chunk at a time.
// A list is named by a key that is also the internal id of its rows; what a
// subclass tells is how many rows each list has once all are shown.
class FetchedListsModel : public QAbstractItemModel {
public:
    using QAbstractItemModel::QAbstractItemModel;
    void SetFindings(std::shared_ptr<const GraphFindings> findings);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

protected:
    // The rows below `parent` once all are shown, and the key of their list.
    virtual std::size_t ListTotal(const QModelIndex& parent, std::uint64_t* list) const = 0;

    std::shared_ptr<const GraphFindings> findings_;

private:
    FetchedRows fetched_;
};

// "Циклы": a row per component (its names, its kind), opening to its shortest
// cycle and, when the component has more members than the cycle, a row that
// opens to all of them.
class CyclesModel final : public FetchedListsModel {
    Q_OBJECT
public:
    explicit CyclesModel(QObject* parent = nullptr);

    QModelIndex parent(const QModelIndex& child) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // What an index stands for, from its internal id (which names its list)
    // and its row.
    struct Place {
        enum Level { Component, Step, Member } level = Component;
        std::size_t cycle = 0;  // the component, at every level
        std::size_t row = 0;
    };
    Place PlaceOf(const QModelIndex& index) const;
    bool HasMembersRow(std::size_t cycle) const;
    std::size_t ListTotal(const QModelIndex& parent, std::uint64_t* list) const override;

    QIcon error_;
};

// "Не используются": a unit a row, its file as the tooltip.
class UnusedModel final : public FetchedListsModel {
    Q_OBJECT
public:
    explicit UnusedModel(QObject* parent = nullptr);

    QModelIndex parent(const QModelIndex& child) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::size_t ListTotal(const QModelIndex& parent, std::uint64_t* list) const override;
};

// "Внешние": a row per external name with the number of its users, opening
// to the users.
class ExternalsModel final : public FetchedListsModel {
    Q_OBJECT
public:
    explicit ExternalsModel(QObject* parent = nullptr);

    QModelIndex parent(const QModelIndex& child) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::size_t ListTotal(const QModelIndex& parent, std::uint64_t* list) const override;
};

}  // namespace pasdeps
