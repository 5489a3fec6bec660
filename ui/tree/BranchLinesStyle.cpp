/*
 * Draws a tree's branch indicators with Qt's "Windows" style and leaves every other primitive to
 * the proxied style.
 */
#include "ui/tree/BranchLinesStyle.h"

#include <QStyleFactory>

namespace pasdeps {

BranchLinesStyle::BranchLinesStyle()
    : linesStyle_(QStyleFactory::create(QStringLiteral("Windows"))) {}

BranchLinesStyle::~BranchLinesStyle() = default;

void BranchLinesStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    // create() gives null where that style is not available; the branches then look as the proxied
    // style draws them.
    if (element == PE_IndicatorBranch && linesStyle_) {
        linesStyle_->drawPrimitive(element, option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace pasdeps
