#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <cstddef>
#include <vector>

#include "ui/graph/GraphLayout.h"
#include "ui/graph/NeighbourhoodPicture.h"

class QGraphicsScene;
class QPainter;

namespace pasdeps {

// The legend in the picture's corner.
inline constexpr const char* kLegendInterface = "интерфейс";
inline constexpr const char* kLegendImplementation = "реализация";
inline constexpr const char* kLegendCycle = "цикл";
inline constexpr const char* kLegendExternal = "внешний";

// The picture of a laid-out neighbourhood: a box per node with its name,
// edges as arrows (dashed for implementation uses, red inside a cycle), and a
// legend of those styles in the corner. Shown at its own size, so that names
// are as large as the window's font; FitAll shrinks it on request. The wheel
// zooms around the pointer, dragging pans, and a click on a box reports its
// node. For assistive technology the view is a list with an item per box,
// named after its unit, the centre selected.
class GraphView final : public QGraphicsView {
    Q_OBJECT
public:
    // Every item of the picture carries what it shows: data(kItemKindKey) is
    // a GraphItemKind, data(kItemIndexKey) the index of the node or the edge
    // in the picture.
    static constexpr int kItemKindKey = 0;
    static constexpr int kItemIndexKey = 1;
    enum GraphItemKind { NodeItem = 1, EdgeItem = 2 };

    explicit GraphView(QWidget* parent = nullptr);

    // The size of each node's box with its name in the view's font; what the
    // layout has to make room for.
    std::vector<QSizeF> BoxSizes(const NeighbourhoodPicture& picture) const;
    // The same in `font`. Safe on a worker thread when `font` is that
    // thread's own (made there, not a copy of a font the window uses:
    // copies share a cache that is not guarded).
    static std::vector<QSizeF> BoxSizes(const NeighbourhoodPicture& picture, const QFont& font);

    // Replaces the picture; `layout` has been made from BoxSizes(picture).
    void Show(const NeighbourhoodPicture& picture, const GraphLayout& layout);
    void Clear();
    bool IsEmpty() const;
    // Shrinks the picture to fit the view (never enlarges it).
    void FitAll();

    // The boxes shown, in picture order, for the accessible interface.
    std::size_t NodeCount() const;
    QString NodeLabel(std::size_t index) const;
    QRect NodeRect(std::size_t index) const;  // in viewport coordinates

    // Writes the whole picture, at its own scale, as SVG when the file name
    // ends in ".svg" (any case) and as PNG otherwise. False when nothing is
    // shown or the file cannot be written.
    bool SaveImage(const QString& fileName) const;

signals:
    void NodeClicked(std::size_t pictureNode);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    struct ShownNode {
        QString label;
        QRectF box;  // in scene coordinates
    };
    // Tells assistive technology that the boxes changed.
    void NotifyAccessibility();

    QGraphicsScene* scene_;  // owned by this view, as its child object
    QPoint pressPosition_;
    std::vector<ShownNode> nodes_;
};

}  // namespace pasdeps
