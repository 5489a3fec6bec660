/*
 * Answers Qt's accessibility queries about a GraphView. Factory makes one GraphViewInterface for a
 * view, and that makes a NodeAccessible for a box when a client first asks for it. Count, labels
 * and rectangles come from the view at each call, so when a picture has fewer boxes the surplus
 * items turn invalid, and they become valid again when a later one has enough. Pressing an item
 * emits the view's own NodeClicked, so listeners cannot tell it from a mouse click.
 */
#include "ui/graph/GraphViewAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "ui/graph/GraphView.h"

namespace pasdeps {
namespace {

// One box of the picture. It reads everything from the view as it is now, so
// that it stays right when the picture changes; it is valid while the view
// lives and shows that many boxes.
class NodeAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    NodeAccessible(GraphView* view, std::size_t index) : view_(view), index_(index) {}

    bool isValid() const override { return view_ && index_ < view_->NodeCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        // Answered from Qt's cache, so that clients meet the same list object each time.
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text type) const override {
        if (!isValid() || type != QAccessible::Name) return {};
        return view_->NodeLabel(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        // These are viewport coordinates, so the viewport has to map them; the view itself would
        // be off by its frame.
        const QRect local = view_->NodeRect(index_);
        return QRect(view_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.selected = index_ == 0;  // the centre comes first
        const QRect box = view_->NodeRect(index_);
        // A box scrolled out of sight stays in the list and is only marked.
        if (!view_->viewport()->rect().intersects(box)) state.offscreen = true;
        if (!view_->isVisible()) state.invisible = true;
        return state;
    }
    // Qt reaches the press action only through this method. The cast matters: with two base
    // classes, the action part lies at another address than `this`, and void* would lose the
    // difference.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) emit view_->NodeClicked(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Becomes null by itself when the view is destroyed, which is what isValid tests.
    QPointer<GraphView> view_;
    std::size_t index_;
};

class GraphViewInterface final : public QAccessibleWidget {
public:
    explicit GraphViewInterface(GraphView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The items have no QObject whose end would remove them from the cache, so they are removed
    // here by id.
    ~GraphViewInterface() override {
        for (const QAccessible::Id id : children_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return static_cast<int>(View()->NodeCount()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Made on first request and kept: the cache owns them by their ids.
        while (children_.size() <= static_cast<std::size_t>(index)) {
            // The size before the push is the new item's index, so children_[i] stands for box i.
            // The list never shrinks: after 40 boxes and then 10, 40 ids may remain, but
            // childCount() is 10 and index 10 gives null.
            auto* node = new NodeAccessible(View(), children_.size());
            children_.push_back(QAccessible::registerAccessibleInterface(node));
        }
        return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
    }
    // Looks only at items already made, as no client can hold another. One beyond the present
    // picture gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < children_.size() && static_cast<int>(i) < childCount(); ++i)
            if (QAccessible::accessibleInterface(children_[i]) == child) return static_cast<int>(i);
        return -1;
    }
    // Takes screen coordinates; where boxes overlap, the first in picture order wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint local = View()->viewport()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i)
            if (View()->NodeRect(static_cast<std::size_t>(i)).contains(local)) return child(i);
        return nullptr;
    }

private:
    GraphView* View() const { return static_cast<GraphView*>(widget()); }

    // Mutable because child() is const for Qt and yet makes items on demand.
    mutable std::vector<QAccessible::Id> children_;
};

// Qt asks with the object's class name and then with those of its base classes; null leaves the
// answer to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String(GraphView::staticMetaObject.className())) return nullptr;
    auto* view = qobject_cast<GraphView*>(object);
    return view != nullptr ? new GraphViewInterface(view) : nullptr;
}

}  // namespace

void InstallGraphViewAccessibility() {
    // The initialiser runs once per process, so each GraphView constructor can call this.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace pasdeps
