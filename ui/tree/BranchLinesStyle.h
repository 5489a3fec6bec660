#pragma once

#include <QProxyStyle>
#include <memory>

namespace pasdeps {

// The application's style, except that trees draw connecting lines and boxed
// expand buttons, which the default style of this platform leaves out.
class BranchLinesStyle final : public QProxyStyle {
    Q_OBJECT
public:
    BranchLinesStyle();
    ~BranchLinesStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    std::unique_ptr<QStyle> linesStyle_;  // draws only the branches
};

}  // namespace pasdeps
