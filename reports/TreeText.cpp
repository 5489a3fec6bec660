/*
 * Turns a ResultTreeData into indented text by walking three levels below the root: units, their
 * headings and the entries of each heading. The open marks are worked out by OpensGroup from a
 * heading's row, text and child count, and AppendLine adds each finished line to one string.
 */
#include "reports/TreeText.h"

#include <string_view>

#include "analysis/CrossReferences.h"

namespace pasdeps {
namespace {

using NodeId = ResultTreeData::NodeId;

constexpr std::string_view kOpenMark = " (open)";
// A unit's first two children are its clauses; its groups follow.
constexpr NodeId kFirstGroupRow = 2;

void AppendLine(std::string& out, int level, std::string_view text, bool open) {
    out.append(2 * static_cast<std::size_t>(level), ' ');
    out.append(text);
    if (open) out.append(kOpenMark);
    out.push_back('\n');
}

bool OpensGroup(const ResultTreeData& tree, NodeId node, NodeId row) {
    // The row test keeps the clause headings at rows 0 and 1 unmarked even if their text equals
    // the group caption.
    return row >= kFirstGroupRow && tree.Text(node) == kBidirectionCaption &&
           tree.ChildCount(node) > 0;
}

}  // namespace

std::string TreeText(const ResultTreeData& tree) {
    std::string out;
    const NodeId units = tree.ChildCount(ResultTreeData::kRoot);
    for (NodeId unitRow = 0; unitRow < units; ++unitRow) {
        const NodeId unit = tree.Child(ResultTreeData::kRoot, unitRow);
        const NodeId headings = tree.ChildCount(unit);
        // The unit's line precedes its headings, so they are scanned ahead; the first open group
        // settles the mark.
        bool unitOpen = false;
        for (NodeId row = 0; row < headings && !unitOpen; ++row)
            unitOpen = OpensGroup(tree, tree.Child(unit, row), row);
        AppendLine(out, 0, tree.Text(unit), unitOpen);
        for (NodeId row = 0; row < headings; ++row) {
            const NodeId heading = tree.Child(unit, row);
            AppendLine(out, 1, tree.Text(heading), OpensGroup(tree, heading, row));
            for (NodeId entry = 0; entry < tree.ChildCount(heading); ++entry)
                AppendLine(out, 2, tree.Text(tree.Child(heading, entry)), false);
        }
    }
    return out;
}

}  // namespace pasdeps
