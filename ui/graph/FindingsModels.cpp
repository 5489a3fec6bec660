/*
 * Serves the findings of one graph analysis to Qt views as two trees and one flat list. The shared
 * base does the indexing, row counting and fetching; each model supplies ListTotal, which turns a
 * parent index into a full row count and a list key. index() stores that key as the internal id,
 * so parent() and data() find their entry from id and row alone, with no tree of row objects.
 * rowCount reports only what has been fetched, until fetchMore raises it. Keys and rows have
 * meaning only for the findings they came from, so SetFindings swaps both inside one model reset.
 */
#include "ui/graph/FindingsModels.h"

#include <QApplication>
#include <QColor>
#include <QStyle>
#include <algorithm>
#include <utility>

#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

QVariant NodeData(const UnitGraph& graph, NodeId node) {
    // An invalid variant, not a number, marks a name without a module: 0 would read as the first
    // node of the graph.
    return graph.IsModule(node) ? QVariant(static_cast<qulonglong>(node)) : QVariant();
}

// Row counts as the model's interface takes them; a list never reaches
// INT_MAX rows because it grows a chunk at a time.
int AsRow(std::size_t count) { return static_cast<int>(count); }

}  // namespace

QString OneLine(const QString& text) {
    if (text.size() <= kMaxRowChars) return text;
    // One less than half leaves room for the ellipsis: with a limit of 120, 59 + 1 + 59 gives 119
    // characters.
    const qsizetype half = kMaxRowChars / 2 - 1;
    return text.left(half) + QChar(0x2026) + text.right(half);
}

QString NamesLine(const UnitGraph& graph, const std::vector<NodeId>& nodes, bool* cut) {
    QString line;
    std::size_t taken = 0;
    for (const NodeId node : nodes) {
        const QString name = DisplayText(graph.nodes[node].name);
        const qsizetype added = line.isEmpty() ? name.size() : name.size() + 2;
        // The first name is taken whatever its length, so the line is empty only for an empty
        // list; OneLine shortens it at the end, which does not count as a cut. With 110 characters
        // in the line, a name of 8 still fits (110 + 2 + 8 = 120), one of 9 does not.
        if (!line.isEmpty() && line.size() + added > kMaxRowChars) break;
        if (!line.isEmpty()) line += QStringLiteral(", ");
        line += name;
        ++taken;
    }
    *cut = taken < nodes.size();
    return OneLine(line);
}

int FetchedRows::Shown(std::uint64_t list, std::size_t total) const {
    const auto found = shown_.find(list);
    if (found == shown_.end()) return 0;
    return std::min(found->second, AsRow(total));
}

bool FetchedRows::CanGrow(std::uint64_t list, std::size_t total) const {
    return static_cast<std::size_t>(Shown(list, total)) < total;
}

// Only works out the range; the caller records it with SetShown. A list of 300 grows by rows
// 0-127, 128-255 and 256-299, after which the answer is false and `first` and `last` are left
// untouched.
bool FetchedRows::NextChunk(std::uint64_t list, std::size_t total, int* first, int* last) const {
    const int shown = Shown(list, total);
    const int grown = AsRow(std::min(total, static_cast<std::size_t>(shown) + kRowsPerFetch));
    if (grown == shown) return false;
    *first = shown;
    *last = grown - 1;
    return true;
}

void FetchedListsModel::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    // Held until after endResetModel, so a view that reacts to the reset by fetching gets nothing
    // added from inside it.
    const FetchedRows::Notice notice(fetched_);
    beginResetModel();
    findings_ = std::move(findings);
    // The new findings use the same keys again, so old counts would otherwise apply to unrelated
    // lists.
    fetched_.Clear();
    endResetModel();
}

QModelIndex FetchedListsModel::index(int row, int column, const QModelIndex& parent) const {
    // The bound is the number of rows fetched so far, so a row that exists in the findings but has
    // not been fetched has no index yet.
    if (row < 0 || column < 0 || column >= columnCount(parent) || row >= rowCount(parent))
        return {};
    std::uint64_t list = 0;
    ListTotal(parent, &list);
    return createIndex(row, column, static_cast<quintptr>(list));
}

int FetchedListsModel::rowCount(const QModelIndex& parent) const {
    std::uint64_t list = 0;
    const std::size_t total = ListTotal(parent, &list);
    return total == 0 ? 0 : fetched_.Shown(list, total);
}

bool FetchedListsModel::hasChildren(const QModelIndex& parent) const {
    std::uint64_t list = 0;
    // Answers from the full total, because rowCount is 0 before the first fetch and a view going
    // by that would offer nothing to expand.
    return ListTotal(parent, &list) > 0;
}

bool FetchedListsModel::canFetchMore(const QModelIndex& parent) const {
    std::uint64_t list = 0;
    const std::size_t total = ListTotal(parent, &list);
    return total > 0 && fetched_.CanGrow(list, total);
}

void FetchedListsModel::fetchMore(const QModelIndex& parent) {
    std::uint64_t list = 0;
    const std::size_t total = ListTotal(parent, &list);
    int first = 0, last = 0;
    if (total == 0 || fetched_.Notifying() || !fetched_.NextChunk(list, total, &first, &last))
        return;
    const FetchedRows::Notice notice(fetched_);
    beginInsertRows(parent, first, last);
    // The count must change between the begin and end calls: views expect the old rowCount before
    // the insertion and the new one after it.
    fetched_.SetShown(list, last + 1);
    endInsertRows();
}

// Internal ids: a component row has 0; a row below component c has
// (c + 1) << 1, and a member below its "all members" row ((c + 1) << 1) | 1.
// The id of a list's rows also names the list for FetchedRows.

CyclesModel::CyclesModel(QObject* parent)
    : FetchedListsModel(parent),
      error_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxCritical)) {}

// Undoes the id scheme above; the index must be valid. For component 2 the steps have id 6 and the
// members id 7: both give (id >> 1) - 1 = 2, and the low bit tells them apart. The + 1 in the ids
// keeps 0 free for component rows.
CyclesModel::Place CyclesModel::PlaceOf(const QModelIndex& index) const {
    const quintptr id = index.internalId();
    Place place;
    place.row = static_cast<std::size_t>(index.row());
    if (id == 0) {
        place.cycle = place.row;
        return place;
    }
    place.cycle = static_cast<std::size_t>((id >> 1) - 1);
    place.level = (id & 1) != 0 ? Place::Member : Place::Step;
    return place;
}

bool CyclesModel::HasMembersRow(std::size_t cycle) const {
    const UnitCycle& c = findings_->cycles[cycle];
    // The path's last entry is not counted as a further member. With 4 entries, a component of 3
    // members gets no extra row and one of 5 does; with an empty path, any member is enough.
    const std::size_t onPath = c.path.empty() ? 0 : c.path.size() - 1;
    return c.members.size() > onPath;
}

std::size_t CyclesModel::ListTotal(const QModelIndex& parent, std::uint64_t* list) const {
    if (!findings_) return 0;
    if (!parent.isValid()) {
        *list = 0;
        return findings_->cycles.size();
    }
    // Children hang below column 0 only, which is also the column parent() gives its indexes.
    if (parent.column() != 0) return 0;
    const Place place = PlaceOf(parent);
    if (place.level == Place::Component) {
        *list = (place.cycle + 1) << 1;
        return findings_->cycles[place.cycle].path.size() + (HasMembersRow(place.cycle) ? 1 : 0);
    }
    const UnitCycle& cycle = findings_->cycles[place.cycle];
    // Steps occupy rows 0 to path.size() - 1, so this row number can only be the "all members"
    // row. For component 0 with 4 path entries and 5 members, it is row 4 of list 2, and its
    // children form list 3.
    if (place.level == Place::Step && place.row == cycle.path.size()) {
        *list = ((place.cycle + 1) << 1) | 1;
        return cycle.members.size();
    }
    return 0;
}

QModelIndex CyclesModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    const Place place = PlaceOf(child);
    if (place.level == Place::Step) return createIndex(AsRow(place.cycle), 0, quintptr{0});
    // Must equal the index that index() made for the "all members" row: the row just after the
    // path, with the id of the step list.
    return createIndex(AsRow(findings_->cycles[place.cycle].path.size()), 0,
                       static_cast<quintptr>((place.cycle + 1) << 1));
}

int CyclesModel::columnCount(const QModelIndex&) const { return 2; }

QVariant CyclesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !findings_) return {};
    const UnitGraph& graph = findings_->Graph();
    const Place place = PlaceOf(index);
    const UnitCycle& cycle = findings_->cycles[place.cycle];
    const bool interface = cycle.kind == CycleKind::Interface;
    if (place.level == Place::Component) {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            if (index.column() == 1) return Tr(interface ? kInterfaceCycleText : kAnyCycleText);
            bool cut = false;
            const QString names = NamesLine(graph, cycle.members, &cut);
            if (!cut) return names;
            return Tr(kCutNamesText).arg(names).arg(static_cast<qulonglong>(cycle.members.size()));
        }
        if (role == Qt::ForegroundRole && interface) return QColor(Qt::red);
        if (role == Qt::DecorationRole && interface && index.column() == 0) return error_;
        return {};
    }
    if (index.column() != 0) return {};
    if (place.level == Place::Step) {
        // Tested before the path is read, since this row lies one past its end. It keeps no node,
        // as it stands for the whole component.
        if (place.row == cycle.path.size()) {
            if (role == Qt::DisplayRole)
                return Tr(kAllMembersText).arg(static_cast<qulonglong>(cycle.members.size()));
            return {};
        }
        const NodeId node = cycle.path[place.row];
        if (role == Qt::DisplayRole) return OneLine(DisplayText(graph.nodes[node].name));
        if (role == Qt::ToolTipRole) return Tr(kShortestCycleTip);
        if (role == kNodeRole) return NodeData(graph, node);
        return {};
    }
    const NodeId node = cycle.members[place.row];
    if (role == Qt::DisplayRole) return OneLine(DisplayText(graph.nodes[node].name));
    if (role == kNodeRole) return NodeData(graph, node);
    return {};
}

QVariant CyclesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return Tr(section == 0 ? kUnitsColumn : kKindColumn);
}

UnusedModel::UnusedModel(QObject* parent) : FetchedListsModel(parent) {}

std::size_t UnusedModel::ListTotal(const QModelIndex& parent, std::uint64_t* list) const {
    // The list is flat: a valid parent is itself a unit's row and has nothing below it.
    if (!findings_ || parent.isValid()) return 0;
    *list = 0;
    return findings_->unused.size();
}

QModelIndex UnusedModel::parent(const QModelIndex&) const { return {}; }

int UnusedModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant UnusedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !findings_) return {};
    const UnitGraph& graph = findings_->Graph();
    const NodeId node = findings_->unused[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return OneLine(DisplayText(graph.nodes[node].name));
    if (role == Qt::ToolTipRole) return OneLine(DisplayText(graph.nodes[node].path));
    if (role == kNodeRole) return NodeData(graph, node);
    return {};
}

// Internal ids: an external name's row has 0, a user below external e has e + 1.

ExternalsModel::ExternalsModel(QObject* parent) : FetchedListsModel(parent) {}

std::size_t ExternalsModel::ListTotal(const QModelIndex& parent, std::uint64_t* list) const {
    if (!findings_) return 0;
    if (!parent.isValid()) {
        *list = 0;
        return findings_->externals.size();
    }
    // A nonzero id means a user's row, which is a leaf. Only the names themselves open, and only
    // in column 0.
    if (parent.internalId() != 0 || parent.column() != 0) return 0;
    const auto external = static_cast<std::size_t>(parent.row());
    *list = external + 1;
    return findings_->externals[external].users.size();
}

QModelIndex ExternalsModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0) return {};
    // Reverses the key from ListTotal: users of the external in row 4 carry id 5, which leads back
    // to row 4 of the top list.
    return createIndex(AsRow(child.internalId() - 1), 0, quintptr{0});
}

int ExternalsModel::columnCount(const QModelIndex&) const { return 2; }

QVariant ExternalsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !findings_) return {};
    const UnitGraph& graph = findings_->Graph();
    if (index.internalId() == 0) {
        const ExternalName& name = findings_->externals[static_cast<std::size_t>(index.row())];
        if (role != Qt::DisplayRole) return {};
        // Counts all users in the findings, however many rows have been fetched below the name.
        if (index.column() == 1) return QString::number(name.users.size());
        return OneLine(DisplayText(graph.nodes[name.node].name));
    }
    if (index.column() != 0) return {};
    // Here the id picks the external name and the row picks the user within it.
    const ExternalName& name = findings_->externals[index.internalId() - 1];
    const NodeId user = name.users[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) return OneLine(DisplayText(graph.nodes[user].name));
    if (role == kNodeRole) return NodeData(graph, user);
    return {};
}

QVariant ExternalsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return Tr(section == 0 ? kUnitsColumn : kUsersColumn);
}

}  // namespace pasdeps
