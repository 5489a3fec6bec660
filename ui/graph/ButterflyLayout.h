#pragma once

// The butterfly's layout: the nodes in columns left to right by their
// column number (users on the left, the centre, what it uses on the right),
// each column a stack of boxes ordered so that a node stands near the nodes
// of the next column inward it is linked to. Edges are cubic curves from box
// side to box side; edges between the same two nodes run in lanes of their
// own, so that an interface use, an implementation use and a use back stay
// apart. Pure arithmetic over the request, a few microseconds a node.

#include "ui/graph/GraphLayout.h"

namespace pasdeps {

// Pixels between neighbouring columns and between boxes in a column.
inline constexpr double kColumnGap = 80;
inline constexpr double kRowGap = 10;
// How far apart two edges between the same nodes run at their ends.
inline constexpr double kLaneGap = 6;

// Lays out request.nodeSizes in request.columns (one per node); the result's
// engine is LayoutEngine::Butterfly.
GraphLayout LayOutButterfly(const LayoutRequest& request);

}  // namespace pasdeps
