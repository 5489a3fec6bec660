#pragma once

#include <QTreeView>
#include <vector>

#include "ui/ResultTreeModel.h"

namespace pasdeps {

// A node to open: alone, or with every node below it, in tree order.
struct TreeOpening {
    ResultTreeModel::NodeId node;
    bool recursive;
};

// The result tree's view: our compact model behind a tree view with rows of
// one height, 19 pixels of indentation per level, connecting lines and expand
// buttons down to the top level, nodes in the order they were added, and
// in-place editing by a click on the selected node or by the edit key.
class ResultTreeView final : public QTreeView {
    Q_OBJECT
public:
    explicit ResultTreeView(QWidget* parent = nullptr);

    ResultTreeModel& Model() const noexcept { return *model_; }

    // Opens the node if it has children; a childless node stays as it is.
    // With `recursive`, then opens every node below it too, in tree order.
    void Expand(ResultTreeModel::NodeId node, bool recursive);
    bool IsExpanded(ResultTreeModel::NodeId node) const;

    // Shows `nodes` instead of the present tree, in one model reset, and
    // opens `openings` in their order. `nodes` receives the previous tree,
    // for the caller to release where it does not hold up the window.
    void Show(ResultTreeData& nodes, const std::vector<TreeOpening>& openings);

private:
    ResultTreeModel* model_;  // owned by this view, as its child object
};

}  // namespace pasdeps
