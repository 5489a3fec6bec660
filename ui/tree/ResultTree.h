#pragma once

#include <QModelIndex>

#include "analysis/AnalysisObjects.h"
#include "analysis/ResultTreeFill.h"
#include "ui/tree/ResultTreeView.h"

namespace pasdeps {

// Replaces every node of the tree with the analysis result: per unit, in list
// order, a node with its name holding "Interface" with the names of its
// interface clause, "Implimentation" with those of its implementation clause,
// and one node per group (its caption) with the group's entries. A unit with
// a "Bidirection" group that has entries is opened, and so is that group with
// everything below it; no other node is opened.
//
// The tree keeps copies of the texts: the list may be released as soon as
// this returns, and is not changed. With an absent list or view nothing
// happens and the tree keeps its nodes. The units always become top-level
// nodes: every node is removed first, so no node of the tree could hold them;
// a valid `parentNode` is refused the same way as an absent list.
//
// EOutOfResources ("Unable to insert an item") when the tree has no room; the
// nodes added until then stay.
void ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                     const QModelIndex& parentNode = {});

}  // namespace pasdeps
