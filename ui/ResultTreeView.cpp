#include "ui/ResultTreeView.h"

#include <QHeaderView>

namespace pasdeps {

ResultTreeView::ResultTreeView(QWidget* parent)
    : QTreeView(parent), model_(new ResultTreeModel(this)) {
    setModel(model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(19);
    setRootIsDecorated(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
}

void ResultTreeView::Expand(ResultTreeModel::NodeId node, bool recursive) {
    const ResultTreeModel::NodeId children = model_->ChildCount(node);
    if (children == 0) return;
    expand(model_->IndexOf(node));
    if (!recursive) return;
    for (ResultTreeModel::NodeId row = 0; row < children; ++row)
        Expand(model_->Child(node, row), true);
}

void ResultTreeView::Show(ResultTreeData& nodes, const std::vector<TreeOpening>& openings) {
    model_->Adopt(nodes);
    // The reset leaves a layout pending, so each opening is only recorded;
    // the view lays itself out once, at the next turn of the event loop.
    for (const TreeOpening& opening : openings) Expand(opening.node, opening.recursive);
}

bool ResultTreeView::IsExpanded(ResultTreeModel::NodeId node) const {
    return isExpanded(model_->IndexOf(node));
}

}  // namespace pasdeps
