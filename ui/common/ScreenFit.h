#pragma once

#include <QRect>
#include <optional>

namespace pasdeps {

// Where a window's frame goes when its content wants `widthChange` pixels
// more (negative: fewer) on a screen whose free area is `available`: as wide
// as asked but no wider than the area and no narrower than `minimumWidth`,
// no taller than the area, and moved left or up as far as needed to lie
// inside it. A window that cannot grow enough leaves its content the rest to
// share. A window inside the area stays where it is unless it has to grow.
QRect FrameWithin(const QRect& frame, int widthChange, int minimumWidth, const QRect& available);

// A remembered frame, if the screen still has room for it: moved inside
// `available` when it only stands over an edge, none when it is larger.
std::optional<QRect> RestorableFrame(const QRect& remembered, const QRect& available);

}  // namespace pasdeps
