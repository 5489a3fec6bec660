#pragma once

#include <string>

#include "analysis/ResultTreeData.h"

namespace pasdeps {

// The result tree as text, in the command line's tree report format: one
// line per node, two blanks per level, the node's bytes unchanged, " (open)"
// on the nodes a fill opens (a unit with a "Bidirection" group that has
// entries, and that group), and a line feed. Written from the tree as the
// window holds it, so a node edited in place is written as edited; the open
// marks follow the rule of the fill, not what the user opened or closed since.
std::string TreeText(const ResultTreeData& tree);

}  // namespace pasdeps
