#pragma once

#include <QTreeView>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/ResultTreeFill.h"
#include "ui/tree/ResultTreeModel.h"

class QTimer;

namespace pasdeps {

// The result tree's view: our compact model behind a tree view with rows of
// one height, 19 pixels of indentation per level, connecting lines and expand
// buttons down to the top level, nodes in the order they were added, and
// in-place editing by a click on the selected node or by the edit key.
class ResultTreeView final : public QTreeView {
    Q_OBJECT
public:
    // The most nodes Show opens in one turn of the event loop.
    static constexpr std::size_t kOpeningSlice = 20'000;

    explicit ResultTreeView(QWidget* parent = nullptr);

    ResultTreeModel& Model() const noexcept { return *model_; }

    // Opens the node if it has children; a childless node stays as it is.
    // With `recursive`, then opens every node below it too, in tree order.
    void Expand(ResultTreeModel::NodeId node, bool recursive);
    bool IsExpanded(ResultTreeModel::NodeId node) const;

    // Shows `nodes` instead of the present tree, in one model reset, and
    // opens `openings` in their order. `nodes` receives the previous tree,
    // for the caller to release where it does not hold up the window.
    //
    // Up to kOpeningSlice nodes are opened at once. More are opened in slices
    // of that many, one per turn of the event loop, so that the window keeps
    // answering: meanwhile Opening() is true, the view keeps the picture of
    // the previous tree, and a new current node is neither scrolled to nor
    // drawn. The view is laid out once, at the turn after the last slice.
    // Another Show, or any other reset of the model, ends an unfinished
    // opening where it stands.
    // `unitFiles`, the file of each top-level node, is swapped with the
    // model's the same way (ResultTreeModel::Adopt).
    void Show(ResultTreeData& nodes, std::vector<std::string>& unitFiles,
              const std::vector<TreeOpening>& openings);
    void Show(ResultTreeData& nodes, const std::vector<TreeOpening>& openings);
    bool Opening() const noexcept { return opening_; }

    // Until the opening of a large tree ends, scrolling waits: placing a row
    // would lay out the half-opened tree, as long as laying out the whole.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // Every node a Show was given has been opened.
    void Opened();

protected:
    void timerEvent(QTimerEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The nodes `openings` open, in the order Expand opens them.
    std::vector<ResultTreeModel::NodeId> NodesToOpen(
        const std::vector<TreeOpening>& openings) const;
    void OpenNextSlice();
    void EndOpening();

    ResultTreeModel* model_;  // owned by this view, as its child object
    QTimer* nextSlice_;       // likewise
    std::vector<ResultTreeModel::NodeId> toOpen_;
    std::size_t openedSoFar_ = 0;
    bool opening_ = false;
};

}  // namespace pasdeps
