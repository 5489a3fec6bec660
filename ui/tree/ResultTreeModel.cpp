#include "ui/tree/ResultTreeModel.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "ui/common/DisplayText.h"

namespace pasdeps {
namespace {

// Qt hashes an index as 16 times its row plus its column plus its internal
// id. An internal id of the node less 16 times its row makes that hash the
// node itself, so that the tables of opened and laid-out rows, walked in
// node order by the view's layout, are walked in order too.
constexpr quintptr kRowWeight = 16;

quintptr InternalId(ResultTreeData::NodeId node, int row) {
    return static_cast<quintptr>(node) - static_cast<quintptr>(row) * kRowWeight;
}

}  // namespace

ResultTreeModel::ResultTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

ResultTreeModel::Rebuild::Rebuild(ResultTreeModel& model) : model_(model) {
    model_.beginResetModel();
    model_.data_.Clear();
    model_.unitFiles_.clear();
}

ResultTreeModel::Rebuild::~Rebuild() {
    model_.data_.Finish();
    model_.endResetModel();
}

void ResultTreeModel::Rebuild::Reserve(std::size_t nodes, std::size_t topLevelNodes) {
    model_.data_.Reserve(nodes, topLevelNodes);
}

ResultTreeModel::TextRef ResultTreeModel::Rebuild::AddText(std::string_view text) {
    return model_.data_.AddText(text);
}

ResultTreeModel::NodeId ResultTreeModel::Rebuild::AddChild(NodeId parent, std::string_view text) {
    return model_.data_.AddChild(parent, text);
}

ResultTreeModel::NodeId ResultTreeModel::Rebuild::AddChild(NodeId parent, TextRef text) {
    return model_.data_.AddChild(parent, text);
}

void ResultTreeModel::Adopt(ResultTreeData& tree, std::vector<std::string>& unitFiles) {
    beginResetModel();
    std::swap(data_, tree);
    std::swap(unitFiles_, unitFiles);
    endResetModel();
}

void ResultTreeModel::Adopt(ResultTreeData& tree) {
    std::vector<std::string> none;
    Adopt(tree, none);
}

std::string_view ResultTreeModel::UnitFileAt(QModelIndex index) const {
    if (!index.isValid() || index.model() != this) return {};
    while (index.parent().isValid()) index = index.parent();
    const auto row = static_cast<std::size_t>(index.row());
    return row < unitFiles_.size() ? std::string_view(unitFiles_[row]) : std::string_view();
}

QModelIndex ResultTreeModel::UnitIndexOfFile(std::string_view file) const {
    const auto found = std::find(unitFiles_.begin(), unitFiles_.end(), file);
    if (found == unitFiles_.end()) return {};
    return index(static_cast<int>(found - unitFiles_.begin()), 0);
}

QModelIndex ResultTreeModel::IndexOf(NodeId node) const {
    if (node >= data_.NodeCount()) return {};
    const int row = data_.RowOf(node);
    return createIndex(row, 0, InternalId(node, row));
}

ResultTreeModel::NodeId ResultTreeModel::NodeOf(const QModelIndex& index) const {
    return static_cast<NodeId>(index.internalId() +
                               static_cast<quintptr>(index.row()) * kRowWeight);
}

QModelIndex ResultTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0) return {};
    const NodeId parentNode = parent.isValid() ? NodeOf(parent) : kRoot;
    if (parent.isValid() && (parent.model() != this || parent.column() != 0)) return {};
    if (static_cast<NodeId>(row) >= ChildCount(parentNode)) return {};
    return createIndex(row, 0, InternalId(Child(parentNode, static_cast<NodeId>(row)), row));
}

QModelIndex ResultTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    const NodeId parentNode = data_.Parent(NodeOf(child));
    if (parentNode == kRoot) return {};
    const int row = data_.RowOf(parentNode);
    return createIndex(row, 0, InternalId(parentNode, row));
}

int ResultTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return static_cast<int>(data_.ChildCount(kRoot));
    if (parent.column() != 0) return 0;
    return static_cast<int>(data_.ChildCount(NodeOf(parent)));
}

int ResultTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool ResultTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant ResultTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return DisplayText(Text(NodeOf(index)));
}

bool ResultTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !value.canConvert<QString>()) return false;
    const NodeId node = NodeOf(index);
    // An unchanged text keeps its bytes, also those shown through Latin-1.
    if (value.toString() == DisplayText(Text(node))) return true;
    try {
        data_.SetText(node, StoredText(value.toString()));
    } catch (const std::exception&) {
        // Called from the view's editor: an arena that cannot grow refuses
        // the edit and keeps the old text.
        return false;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ResultTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    // Nodes only come with a rebuild, so a childless node stays childless.
    if (data_.ChildCount(NodeOf(index)) == 0) flags |= Qt::ItemNeverHasChildren;
    return flags;
}

}  // namespace pasdeps
