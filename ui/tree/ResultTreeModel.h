#pragma once

#include <QAbstractItemModel>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ResultTreeData.h"

namespace pasdeps {

// The result tree as a model for the views.
//
// Every node holds its own text (its own slice of the arena, or a slice shared
// with nodes of the same text made in the same fill); nothing refers back to
// the data the tree was filled from. The tree is only filled inside a Rebuild
// or replaced by Adopt, both a model reset, so views never see half a tree.
// Afterwards the one change is the text of a single node, edited in place.
class ResultTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    using NodeId = ResultTreeData::NodeId;
    static constexpr NodeId kRoot = ResultTreeData::kRoot;
    using TextRef = ResultTreeData::TextRef;

    explicit ResultTreeModel(QObject* parent = nullptr);

    // Removes every node on construction and shows the new tree to the views
    // on destruction, also when filling stopped at an error: what was added by
    // then stays. The operations are those of ResultTreeData.
    class Rebuild {
    public:
        explicit Rebuild(ResultTreeModel& model);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

        void Reserve(std::size_t nodes, std::size_t topLevelNodes);
        TextRef AddText(std::string_view text);
        NodeId AddChild(NodeId parent, std::string_view text);
        NodeId AddChild(NodeId parent, TextRef text);

    private:
        ResultTreeModel& model_;
    };

    // Shows `tree` instead of the present nodes, in one model reset, with
    // `unitFiles` as the file of each top-level node in row order; both
    // receive what the model held, so that the caller decides where their
    // memory is given back. A tree filled by a Rebuild, or adopted without
    // files, has none.
    void Adopt(ResultTreeData& tree, std::vector<std::string>& unitFiles);
    void Adopt(ResultTreeData& tree);

    const ResultTreeData& Data() const noexcept { return data_; }
    std::size_t NodeCount() const noexcept { return data_.NodeCount(); }
    NodeId ChildCount(NodeId node) const { return data_.ChildCount(node); }
    NodeId Child(NodeId parent, NodeId row) const { return data_.Child(parent, row); }
    std::string_view Text(NodeId node) const { return data_.Text(node); }

    QModelIndex IndexOf(NodeId node) const;
    // The node of a valid index of this model.
    NodeId NodeOf(const QModelIndex& index) const;

    // The file of the top-level node whose subtree holds `index`; empty when
    // the index is invalid or the node has no file.
    std::string_view UnitFileAt(QModelIndex index) const;
    // The top-level node of the unit read from `file`; invalid for none.
    QModelIndex UnitIndexOfFile(std::string_view file) const;

    // Bytes held by the nodes, the texts and the top-level list.
    std::size_t MemoryBytes() const noexcept { return data_.MemoryBytes(); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ResultTreeData data_;
    std::vector<std::string> unitFiles_;  // per top-level row, or none
};

}  // namespace pasdeps
