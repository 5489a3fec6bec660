/*
 * Turns a picture and its layout into scene items, then draws, zooms, exports and hit-tests them.
 * Show rebuilds the scene from nothing: Clear empties it, the edges go in first so that the boxes
 * lie over them, and each box is also recorded in nodes_, which the accessible interface reads.
 * The data stored on edge and box items leads a click back to an index of the picture, which
 * leaves as NodeClicked. The layout has to be made from BoxSizes in the view's font, because Show
 * measures the boxes again and only takes their centres from the layout.
 */
#include "ui/graph/GraphView.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/graph/GraphViewAccessible.h"

namespace pasdeps {
namespace {

constexpr double kBoxPaddingX = 8;
constexpr double kBoxPaddingY = 5;
constexpr double kArrowLength = 9;
constexpr double kArrowHalfWidth = 4;
// A saved PNG of a very wide picture is scaled down to this many pixels on its
// longer side, so that it stays a file an image viewer opens.
constexpr double kMaxImageSide = 8000;

QFont BoldFont(QFont font) {
    font.setBold(true);
    return font;
}

// The arrowhead with its tip at `tip`, pointing along from `base` to `tip`.
QPolygonF Arrowhead(QPointF base, QPointF tip) {
    QPointF along = tip - base;
    const double length = std::hypot(along.x(), along.y());
    // Points this close give no usable direction, and dividing by their distance could yield NaN.
    // Show takes the empty polygon as "no arrowhead".
    if (length < 1e-6) return {};
    along /= length;
    const QPointF back = tip - along * kArrowLength;
    const QPointF across(-along.y() * kArrowHalfWidth, along.x() * kArrowHalfWidth);
    // From (0, 0) to (20, 0): `back` is (11, 0) and `across` is (0, 4), so the corners are (20,
    // 0), (11, 4) and (11, -4).
    return QPolygonF({tip, back + across, back - across});
}

// Reads the points as a start followed by triples of two control points and an end. Seven points
// give two curves (i = 1 and 4); three points hold no full triple after the start, so they become
// two straight lines.
QPainterPath EdgePath(const EdgeRoute& route) {
    QPainterPath path;
    if (route.points.empty()) return path;
    path.moveTo(route.points.front());
    std::size_t i = 1;
    for (; i + 2 < route.points.size(); i += 3)
        path.cubicTo(route.points[i], route.points[i + 1], route.points[i + 2]);
    for (; i < route.points.size(); ++i) path.lineTo(route.points[i]);  // a plain polyline's rest
    return path;
}

}  // namespace

GraphView::GraphView(QWidget* parent) : QGraphicsView(parent), scene_(new QGraphicsScene(this)) {
    setScene(scene_);
    // Set on the scene and not on the view, so that scene_->render paints it into saved pictures
    // as well.
    scene_->setBackgroundBrush(Qt::white);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // Makes scale() in wheelEvent keep the point under the pointer where it is.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    InstallGraphViewAccessibility();
}

void GraphView::NotifyAccessibility() {
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

std::vector<QSizeF> GraphView::BoxSizes(const NeighbourhoodPicture& picture) const {
    return BoxSizes(picture, font());
}

// A label 100 wide in a font 16 high gets a box of 116 by 26. The test for bold has to match the
// one in Show: a name drawn bold but measured plain could outgrow its box.
std::vector<QSizeF> GraphView::BoxSizes(const NeighbourhoodPicture& picture, const QFont& font) {
    const QFontMetricsF plain(font);
    const QFontMetricsF bold(BoldFont(font));
    std::vector<QSizeF> sizes;
    sizes.reserve(picture.nodes.size());
    for (std::size_t i = 0; i < picture.nodes.size(); ++i) {
        const PictureNode& node = picture.nodes[i];
        const bool isBold =
            i == 0 || node.kind == ModuleKind::Program || node.kind == ModuleKind::Library;
        const QFontMetricsF& metrics = isBold ? bold : plain;
        sizes.emplace_back(metrics.horizontalAdvance(node.label) + 2 * kBoxPaddingX,
                           metrics.height() + 2 * kBoxPaddingY);
    }
    return sizes;
}

// Deleting the items leaves nothing dangling in nodes_, which holds copies of labels and
// rectangles. An event is sent only if boxes were shown, so replacing a picture sends two: one
// here for the emptied list and one at the end of Show.
void GraphView::Clear() {
    scene_->clear();
    scene_->setSceneRect(QRectF());
    resetTransform();
    if (!nodes_.empty()) {
        nodes_.clear();
        NotifyAccessibility();
    }
}

bool GraphView::IsEmpty() const { return scene_->items().isEmpty(); }

void GraphView::Show(const NeighbourhoodPicture& picture, const GraphLayout& layout) {
    Clear();
    const std::vector<QSizeF> sizes = BoxSizes(picture);
    const QColor edgeColour(70, 70, 70);
    // Both loops stop at the shorter of picture and layout, so a part without a place is left out
    // and not read out of range. The ends of an edge are not checked: they must be valid indexes
    // into picture.nodes.
    for (std::size_t i = 0; i < picture.edges.size() && i < layout.edges.size(); ++i) {
        const PictureEdge& edge = picture.edges[i];
        const EdgeRoute& route = layout.edges[i];
        QPen pen(edge.inCycle ? QColor(Qt::red) : edgeColour, edge.inCycle ? 1.6 : 1.0);
        if (edge.implementation) pen.setStyle(Qt::DashLine);
        auto* line = scene_->addPath(EdgePath(route), pen);
        line->setData(kItemKindKey, EdgeItem);
        line->setData(kItemIndexKey, static_cast<qulonglong>(i));
        line->setToolTip(picture.nodes[edge.from].label + QStringLiteral(" → ") +
                         picture.nodes[edge.to].label);
        if (route.points.empty()) continue;
        // With a tip from the layout, the head points from the route's last point to that tip;
        // otherwise its direction comes from the last two points, and a single point gets no head.
        const QPolygonF head =
            route.hasArrow
                ? Arrowhead(route.points.back(), route.arrowTip)
                : (route.points.size() >= 2
                       ? Arrowhead(route.points[route.points.size() - 2], route.points.back())
                       : QPolygonF());
        if (head.isEmpty()) continue;
        // Made from the colour alone, so that the head's outline stays solid on a dashed edge.
        QPen headPen(pen.color());
        auto* arrow = new QGraphicsPolygonItem(head, line);  // owned by the edge's item
        arrow->setPen(headPen);
        arrow->setBrush(pen.color());
    }
    for (std::size_t i = 0; i < picture.nodes.size() && i < layout.centres.size(); ++i) {
        const PictureNode& node = picture.nodes[i];
        const QSizeF size = sizes[i];
        // The layout gives centres, the scene wants corners: a box of 60 by 26 centred at (100,
        // 50) starts at (70, 37).
        const QRectF box(layout.centres[i] - QPointF(size.width() / 2, size.height() / 2), size);
        QPen border(Qt::black, i == 0 ? 2.0 : 1.0);
        QBrush fill(i == 0 ? QColor(255, 243, 190) : QColor(240, 244, 250));
        if (node.kind == ModuleKind::External) {
            border.setStyle(Qt::DashLine);
            border.setColor(Qt::darkGray);
            fill = QBrush(Qt::white);
        }
        auto* item = scene_->addRect(box, border, fill);
        item->setData(kItemKindKey, NodeItem);
        item->setData(kItemIndexKey, static_cast<qulonglong>(i));
        item->setToolTip(node.label);
        item->setCursor(Qt::PointingHandCursor);
        auto* text = new QGraphicsSimpleTextItem(node.label, item);  // owned by the box
        const bool isBold =
            i == 0 || node.kind == ModuleKind::Program || node.kind == ModuleKind::Library;
        text->setFont(isBold ? BoldFont(font()) : font());
        if (node.kind == ModuleKind::External) text->setBrush(Qt::darkGray);
        const QRectF textBox = text->boundingRect();
        // The box item itself stays at (0, 0) and only its rectangle is placed, so the text's
        // position relative to its parent is a scene position too.
        text->setPos(box.center() - textBox.center());
        // Added in picture order, so that an index into nodes_ is the same index NodeClicked
        // reports.
        nodes_.push_back({node.label, box});
    }
    // SaveImage writes exactly this rectangle, so the margin of 10 is also the margin of a saved
    // picture.
    const QRectF bounds = scene_->itemsBoundingRect().adjusted(-10, -10, 10, 10);
    scene_->setSceneRect(bounds);
    // At its own size, so that no name is smaller than the window's font; a
    // picture larger than the panel scrolls around its centre.
    centerOn(layout.centres.empty() ? bounds.center() : layout.centres.front());
    NotifyAccessibility();
}

void GraphView::FitAll() {
    if (IsEmpty()) return;
    fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
    // fitInView also enlarges: a small picture might come out at 1.8, and is put back to 1.0 here.
    if (transform().m11() > 1.0) resetTransform();
}

std::size_t GraphView::NodeCount() const { return nodes_.size(); }

QString GraphView::NodeLabel(std::size_t index) const {
    return index < nodes_.size() ? nodes_[index].label : QString();
}

// Depends on the current zoom and scroll, so callers have to ask again after either changes.
QRect GraphView::NodeRect(std::size_t index) const {
    if (index >= nodes_.size()) return {};
    return mapFromScene(nodes_[index].box).boundingRect();
}

// Belongs to the view and not to the scene, so the legend is absent from what SaveImage renders.
void GraphView::drawForeground(QPainter* painter, const QRectF&) {
    if (IsEmpty()) return;
    // The legend stays in the view's top left corner, whatever the scroll.
    painter->save();
    // The painter arrives in scene coordinates; from here on they are viewport pixels, until
    // restore() brings the old transform back.
    painter->resetTransform();
    const QFontMetricsF metrics(font());
    const double line = metrics.height();
    const double sample = 2.2 * line;
    const char* const texts[] = {kLegendInterface, kLegendImplementation, kLegendCycle,
                                 kLegendExternal};
    double width = 0;
    for (const char* text : texts)
        width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(text)));
    // With a line height of 16 and a widest text of 70, the sample is 35.2 wide and the frame
    // 123.2 by 74.
    const QRectF frame(4, 4, sample + width + 18, 4 * line + 10);
    painter->setPen(QColor(190, 190, 190));
    painter->setBrush(QColor(255, 255, 255, 225));
    painter->drawRect(frame);
    painter->setFont(font());
    // The row number picks both the sample and the text, so the order of `texts` has to match the
    // cases below: solid, dashed, red, then a box.
    for (int row = 0; row < 4; ++row) {
        const double y = frame.top() + 5 + line * row + line / 2;
        const QPointF left(frame.left() + 6, y);
        const QPointF right(left.x() + sample, y);
        QPen pen(QColor(70, 70, 70), 1.0);
        if (row == 1) pen.setStyle(Qt::DashLine);
        if (row == 2) pen = QPen(Qt::red, 1.6);
        if (row == 3) {
            QPen border(Qt::darkGray, 1.0, Qt::DashLine);
            painter->setPen(border);
            painter->setBrush(Qt::white);
            painter->drawRect(QRectF(left.x(), y - line / 2 + 2, sample, line - 4));
        } else {
            painter->setPen(pen);
            painter->drawLine(left, right);
        }
        painter->setPen(Qt::black);
        painter->drawText(QRectF(right.x() + 6, y - line / 2, width + 4, line),
                          Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(texts[row]));
    }
    painter->restore();
}

bool GraphView::SaveImage(const QString& fileName) const {
    if (IsEmpty()) return false;
    const QRectF source = scene_->sceneRect();
    if (fileName.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(source.size().toSize());
        // The scene's rectangle rarely starts at (0, 0); the file's does, and render() below
        // shifts the picture to match.
        svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
        svg.setTitle(QStringLiteral("pasdeps"));
        QPainter painter;
        if (!painter.begin(&svg)) return false;
        scene_->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
        return painter.end();
    }
    // A picture of 16000 by 1000 gets 0.5 and is saved as 8000 by 500; one within the limit keeps
    // 1.0.
    const double scale = std::min(1.0, kMaxImageSide / std::max(source.width(), source.height()));
    // A very long, thin picture could round to no height at all: 1000000 by 50 scales to 8000 by
    // 0.4. One pixel is the least.
    QImage image((source.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // Lives in its own block so that painting has ended before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene_->render(&painter, QRectF(image.rect()), source);
    }
    return image.save(fileName, "PNG");
}

void GraphView::wheelEvent(QWheelEvent* event) {
    // A usual wheel notch is 120, so it counts as one step; finer devices give fractions, which
    // pow() below takes as they are.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return;
    // At 1.0 a notch forward gives 1.15, and a notch back changes nothing. At 0.4, left by FitAll,
    // a notch forward gives 0.46, which then becomes the lower limit, so the wheel alone does not
    // lead back to 0.4.
    const double current = transform().m11();
    // Never smaller than the picture's own size, where names have the
    // window's font, unless "Вписать" made it so; at most eight times it.
    const double wanted =
        std::clamp(current * std::pow(1.15, steps), std::min(1.0, current), std::max(8.0, current));
    // scale() multiplies the present transform, hence the ratio and not the wanted value.
    if (wanted != current) scale(wanted / current, wanted / current);
    event->accept();
}

void GraphView::mousePressEvent(QMouseEvent* event) {
    pressPosition_ = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void GraphView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first so that it ends its hand drag whatever is decided below.
    QGraphicsView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The distance adds both axes: 2 across and 2 down is still a click, 3 across and 2 down is a
    // drag.
    const QPoint position = event->position().toPoint();
    // A drag that moved the picture is no click.
    if ((position - pressPosition_).manhattanLength() > 4) return;
    // The topmost item is often the name, which carries no data and reads as kind 0, so the search
    // climbs to the box that owns it. An arrowhead climbs to its edge and ends without a signal.
    for (QGraphicsItem* item = itemAt(position); item != nullptr; item = item->parentItem()) {
        if (item->data(kItemKindKey).toInt() == NodeItem) {
            // Nothing may touch `item` after this: a slot that calls Show deletes it.
            emit NodeClicked(static_cast<std::size_t>(item->data(kItemIndexKey).toULongLong()));
            return;
        }
    }
}

}  // namespace pasdeps
