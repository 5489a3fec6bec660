/*
 * Refills the view's model from a module list, then opens the nodes recorded during filling, even
 * after an error.
 */
#include "ui/tree/ResultTree.h"

#include <vector>

#include "analysis/ResultTreeFill.h"

namespace pasdeps {
namespace {

void Fill(ResultTreeModel& model, const TModuleList& modules, std::vector<TreeOpening>& opens) {
    // Its destructor ends the model reset, also on an exception; Open must come after that, since
    // a reset collapses the view's nodes.
    ResultTreeModel::Rebuild rebuild(model);
    FillResultTree(rebuild, modules, opens);
}

void Open(ResultTreeView& view, const std::vector<TreeOpening>& opens) {
    for (const TreeOpening& open : opens) view.Expand(open.node, open.recursive);
}

}  // namespace

void ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                     const QModelIndex& parentNode) {
    if (treeView == nullptr || modules == nullptr || parentNode.isValid()) return;
    // Lives outside the try so that the handler still has the openings recorded before the error.
    std::vector<TreeOpening> opens;
    try {
        Fill(treeView->Model(), *modules, opens);
    } catch (...) {
        // The nodes added so far stay, and so do the openings among them.
        Open(*treeView, opens);
        throw;
    }
    Open(*treeView, opens);
}

}  // namespace pasdeps
