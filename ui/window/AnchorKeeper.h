#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace pasdeps {

// Keeps the controls of a container at fixed distances from the sides they
// are anchored to, as the container is resized. Each control names its sides
// in its "anchors" property ("left,top,right", ...); the distances are taken
// from its geometry in the layout, laid out for a container of `designSize`.
// A control anchored left and right stretches with the width, one anchored
// right only moves with the right side; likewise top and bottom.
class AnchorKeeper final : public QObject {
    Q_OBJECT
public:
    AnchorKeeper(QWidget* container, QSize designSize);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QWidget* control;  // a child of the container, which owns it
        QRect designGeometry;
        bool left, top, right, bottom;
    };

    void Place(QSize containerSize) const;

    QSize designSize_;
    std::vector<Anchored> controls_;
};

}  // namespace pasdeps
