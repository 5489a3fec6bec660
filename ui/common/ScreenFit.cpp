/*
 * Fits window frames to a screen's free area: both entry points settle the size first, because the
 * helper that moves the frame needs one that already fits.
 */
#include "ui/common/ScreenFit.h"

#include <algorithm>

namespace pasdeps {
namespace {

// `frame` moved by as little as it takes to lie inside `available`, which is
// at least as large.
QRect MovedInside(QRect frame, const QRect& available) {
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 99, a frame 30 wide
    // starts at 70 at most.
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(
        std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

}  // namespace

QRect FrameWithin(const QRect& frame, int widthChange, int minimumWidth, const QRect& available) {
    if (!available.isValid()) return frame;
    // The lower bound is capped at the area's width because std::clamp needs its low bound not to
    // exceed the high one.
    const int width = std::clamp(frame.width() + widthChange,
                                 std::min(minimumWidth, available.width()), available.width());
    const int height = std::min(frame.height(), available.height());
    return MovedInside(QRect(frame.topLeft(), QSize(width, height)), available);
}

std::optional<QRect> RestorableFrame(const QRect& remembered, const QRect& available) {
    if (!remembered.isValid() || !available.isValid()) return std::nullopt;
    if (remembered.width() > available.width() || remembered.height() > available.height())
        return std::nullopt;
    return MovedInside(remembered, available);
}

}  // namespace pasdeps
