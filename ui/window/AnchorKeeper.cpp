/*
 * Moves and resizes a container's direct children as the container is resized. The constructor
 * records each child that has an "anchors" property together with its geometry at that moment, so
 * the children must already be laid out. After that, every resize event computes the recorded
 * controls' places afresh from the design geometry, not from their current one, so repeated
 * resizing adds up no error.
 */
#include "ui/window/AnchorKeeper.h"

#include <QEvent>
#include <QResizeEvent>
#include <QStringList>

namespace pasdeps {
namespace {

// One axis: the start and length of a control, given whether it keeps its
// distance to the near side, to the far side, or both.
std::pair<int, int> PlaceSpan(int designStart, int designLength, int designExtent, int extent,
                              bool nearSide, bool farSide) {
    const int farDistance = designExtent - designStart - designLength;
    // With a design extent of 400, a start of 10 and a length of 300, the far distance is 90. At
    // an extent of 500, both sides give a length of 400; the far side alone gives a start of 110.
    if (nearSide && farSide) return {designStart, extent - designStart - farDistance};
    if (farSide) return {extent - farDistance - designLength, designLength};
    return {designStart, designLength};
}

}  // namespace

AnchorKeeper::AnchorKeeper(QWidget* container, QSize designSize)
    : QObject(container), designSize_(designSize) {
    for (QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QVariant anchors = control->property("anchors");
        if (!anchors.isValid()) continue;
        const QStringList sides = anchors.toString().split(u',', Qt::SkipEmptyParts);
        const auto has = [&](const char* side) { return sides.contains(QLatin1String(side)); };
        controls_.push_back(
            {control, control->geometry(), has("left"), has("top"), has("right"), has("bottom")});
    }
    container->installEventFilter(this);
}

bool AnchorKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) Place(static_cast<QResizeEvent*>(event)->size());
    return QObject::eventFilter(watched, event);
}

void AnchorKeeper::Place(QSize containerSize) const {
    for (const Anchored& a : controls_) {
        const QRect design = a.designGeometry;
        const auto [x, width] = PlaceSpan(design.x(), design.width(), designSize_.width(),
                                          containerSize.width(), a.left, a.right);
        const auto [y, height] = PlaceSpan(design.y(), design.height(), designSize_.height(),
                                           containerSize.height(), a.top, a.bottom);
        // A container narrower than the two distances together gives a negative length, which
        // becomes 0.
        a.control->setGeometry(x, y, std::max(0, width), std::max(0, height));
    }
}

}  // namespace pasdeps
