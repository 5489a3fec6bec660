#pragma once

#include <QObject>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "support/ModelHelpers.h"
#include "ui/tree/ResultTreeView.h"

namespace pasdeps::testing {

// A unit written as name (interface clause / implementation clause).
using UnitRow = UnitSpec;

inline std::unique_ptr<TModuleList> MakeUnits(const std::vector<UnitRow>& rows) {
    return MakeModules(rows);
}

// Appends a group with the given caption and entries to the module.
inline void AddGroup(TModule& module, const std::string& caption,
                     const std::vector<std::string>& entries) {
    auto group = std::make_unique<TModuleList>();
    group->SetCaption(caption);
    AddNames(*group, entries);
    module.Groups.Add(std::move(group));
}

// The child of `parent` with this object name; the test fails with an error
// when there is none, rather than going on with a null pointer.
template <class T>
T* Named(const QObject& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) throw std::logic_error(std::string("no child named ") + name);
    return child;
}

namespace detail {
inline void AppendNode(const ResultTreeView& view, ResultTreeModel::NodeId node, int depth,
                       std::string& out) {
    const ResultTreeModel& model = view.Model();
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += model.data(model.IndexOf(node)).toString().toStdString();
    if (view.IsExpanded(node)) out += " (open)";
    out += '\n';
    for (ResultTreeModel::NodeId row = 0; row < model.ChildCount(node); ++row)
        AppendNode(view, model.Child(node, row), depth + 1, out);
}
}  // namespace detail

// One text block per top-level node: the node and everything below it as
// indented lines, two blanks per level, " (open)" after an open node.
inline std::vector<std::string> TreeBlocks(const ResultTreeView& view) {
    std::vector<std::string> blocks;
    const ResultTreeModel& model = view.Model();
    for (ResultTreeModel::NodeId row = 0; row < model.ChildCount(ResultTreeModel::kRoot); ++row) {
        std::string block;
        detail::AppendNode(view, model.Child(ResultTreeModel::kRoot, row), 0, block);
        blocks.push_back(block);
    }
    return blocks;
}

inline std::string TreeText(const ResultTreeView& view) {
    std::string text;
    for (const auto& block : TreeBlocks(view)) text += block;
    return text;
}

// The same with the top-level blocks sorted, for trees whose unit order is the
// file system's listing order.
inline std::string SortedTreeText(const ResultTreeView& view) {
    std::vector<std::string> blocks = TreeBlocks(view);
    std::sort(blocks.begin(), blocks.end());
    std::string text;
    for (const auto& block : blocks) text += block;
    return text;
}

}  // namespace pasdeps::testing
