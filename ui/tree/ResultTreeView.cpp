#include "ui/tree/ResultTreeView.h"

#include <QHeaderView>
#include <QTimer>
#include <algorithm>

namespace pasdeps {
namespace {

void AppendOpened(const ResultTreeModel& model, ResultTreeModel::NodeId node, bool recursive,
                  std::vector<ResultTreeModel::NodeId>& out) {
    const ResultTreeModel::NodeId children = model.ChildCount(node);
    if (children == 0) return;
    out.push_back(node);
    if (!recursive) return;
    for (ResultTreeModel::NodeId row = 0; row < children; ++row)
        AppendOpened(model, model.Child(node, row), true, out);
}

}  // namespace

ResultTreeView::ResultTreeView(QWidget* parent)
    : QTreeView(parent), model_(new ResultTreeModel(this)), nextSlice_(new QTimer(this)) {
    setModel(model_);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(19);
    setRootIsDecorated(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    nextSlice_->setSingleShot(true);
    nextSlice_->setInterval(0);
    connect(nextSlice_, &QTimer::timeout, this, &ResultTreeView::OpenNextSlice);
    // The nodes still to open belong to the tree that is going.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &ResultTreeView::EndOpening);
}

void ResultTreeView::Expand(ResultTreeModel::NodeId node, bool recursive) {
    std::vector<ResultTreeModel::NodeId> nodes;
    AppendOpened(*model_, node, recursive, nodes);
    for (const ResultTreeModel::NodeId opened : nodes) expand(model_->IndexOf(opened));
}

std::vector<ResultTreeModel::NodeId> ResultTreeView::NodesToOpen(
    const std::vector<TreeOpening>& openings) const {
    std::vector<ResultTreeModel::NodeId> nodes;
    for (const TreeOpening& opening : openings)
        AppendOpened(*model_, opening.node, opening.recursive, nodes);
    return nodes;
}

void ResultTreeView::Show(ResultTreeData& nodes, const std::vector<TreeOpening>& openings) {
    std::vector<std::string> none;
    Show(nodes, none, openings);
}

void ResultTreeView::Show(ResultTreeData& nodes, std::vector<std::string>& unitFiles,
                          const std::vector<TreeOpening>& openings) {
    model_->Adopt(nodes, unitFiles);
    toOpen_ = NodesToOpen(openings);
    openedSoFar_ = 0;
    if (toOpen_.size() <= kOpeningSlice) {
        // The reset leaves a layout pending, so each opening is only recorded;
        // the view lays itself out once, at the next turn of the event loop.
        for (const ResultTreeModel::NodeId node : toOpen_) expand(model_->IndexOf(node));
        toOpen_.clear();
        emit Opened();
        return;
    }
    opening_ = true;
    // The previous picture stays until the tree is whole.
    setUpdatesEnabled(false);
    nextSlice_->start();
}

void ResultTreeView::OpenNextSlice() {
    if (!opening_) return;
    // A layout pending makes each opening a mere record. Something may have
    // laid the view out since the last slice (a key, a resize); then the
    // rest would be laid out node by node.
    scheduleDelayedItemsLayout();
    const std::size_t end = std::min(toOpen_.size(), openedSoFar_ + kOpeningSlice);
    for (; openedSoFar_ < end; ++openedSoFar_) expand(model_->IndexOf(toOpen_[openedSoFar_]));
    if (openedSoFar_ < toOpen_.size()) {
        nextSlice_->start();
        return;
    }
    EndOpening();
    emit Opened();
}

void ResultTreeView::EndOpening() {
    nextSlice_->stop();
    std::vector<ResultTreeModel::NodeId>().swap(toOpen_);
    openedSoFar_ = 0;
    if (!opening_) return;
    opening_ = false;
    setUpdatesEnabled(true);
}

void ResultTreeView::timerEvent(QTimerEvent* event) {
    // The view lays itself out on a timer of its own; while the opening goes
    // on, its event is held back (the timer fires again), or the whole tree
    // would be laid out again after every slice. The view's other timers
    // only repaint, scroll or edit, which can wait as well.
    if (opening_) return;
    QTreeView::timerEvent(event);
}

void ResultTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The base class would scroll to the node and draw it, both of which lay
    // out the half-opened tree; the selection is kept all the same, and the
    // whole view is drawn anew once the tree is whole.
    if (opening_) return;
    QTreeView::currentChanged(current, previous);
}

void ResultTreeView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (opening_) return;
    QTreeView::scrollTo(index, hint);
}

bool ResultTreeView::IsExpanded(ResultTreeModel::NodeId node) const {
    return isExpanded(model_->IndexOf(node));
}

}  // namespace pasdeps
