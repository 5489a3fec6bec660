#include "ui/graph/GraphPanels.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <optional>
#include <utility>

#include "settings/SimpleSettingsManager.h"
#include "ui/common/ScreenFit.h"
#include "ui/graph/CheckPanel.h"
#include "ui/graph/CyclesPanel.h"
#include "ui/graph/GraphPanel.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

// The width a panel takes when it appears, in pixels.
constexpr int kGraphWidth = 420;
// The height "Проверка" takes below the tree when it appears, in pixels.
constexpr int kCheckHeight = 180;

// The part of the window's screen that windows may use (all of it where no
// window manager reserves any).
QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Read without creating the setting, so that a user who never touches the
// panels finds no new section in the settings file.
bool RememberedAsShown(TSimpleSettingsManager& settings, const char* ident) {
    if (const TSetting* known = settings.Settings().FindSetting(kPanelsSection, ident))
        return known->Value() == "1";
    const std::unique_ptr<TSetting> stored = settings.LoadSetting(kPanelsSection, ident);
    return stored && stored->Value() == "1";
}

// A remembered value of the layout's section, read as RememberedAsShown does;
// empty when there is none.
std::string Remembered(TSimpleSettingsManager& settings, const char* ident) {
    if (const TSetting* known = settings.Settings().FindSetting(kLayoutSection, ident))
        return known->Value();
    const std::unique_ptr<TSetting> stored = settings.LoadSetting(kLayoutSection, ident);
    return stored ? stored->Value() : std::string();
}

// A rectangle as "left,top,width,height".
std::string RectText(const QRect& rect) {
    return std::to_string(rect.left()) + ',' + std::to_string(rect.top()) + ',' +
           std::to_string(rect.width()) + ',' + std::to_string(rect.height());
}

std::optional<QRect> RectFrom(const std::string& text) {
    const QStringList parts = QString::fromStdString(text).split(u',');
    if (parts.size() != 4) return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QDockWidget* MakeDock(QMainWindow* window, const char* title, const char* objectName,
                      QWidget* content) {
    auto* dock = new QDockWidget(Tr(title), window);  // owned by the window
    dock->setObjectName(QString::fromLatin1(objectName));
    dock->setAccessibleName(Tr(title));
    dock->setWidget(content);
    return dock;
}

}  // namespace

GraphPanels::GraphPanels(QMainWindow* window, QMenuBar* menuBar, TSimpleSettingsManager& settings)
    : QObject(window),
      window_(window),
      settings_(settings),
      viewMenu_(menuBar->addMenu(Tr(kViewMenuTitle))),
      cyclesDock_(nullptr),
      graphDock_(nullptr),
      checkDock_(nullptr),
      cycles_(new CyclesPanel),
      graph_(new GraphPanel),
      check_(new CheckPanel) {
    viewMenu_->setObjectName(QStringLiteral("ViewMenu"));
    cyclesDock_ = MakeDock(window, kCyclesPanelTitle, "CyclesDock", cycles_);
    graphDock_ = MakeDock(window, kGraphPanelTitle, "GraphDock", graph_);
    window->addDockWidget(Qt::LeftDockWidgetArea, cyclesDock_);
    check_->setObjectName(QStringLiteral("CheckPanel"));
    checkDock_ = MakeDock(window, kCheckPanelTitle, "CheckDock", check_);
    window->addDockWidget(Qt::RightDockWidgetArea, graphDock_);
    window->addDockWidget(Qt::BottomDockWidgetArea, checkDock_);
    AddPanel(cyclesDock_, kCyclesShownIdent, cycles_->sizeHint().width());
    AddPanel(graphDock_, kGraphShownIdent, kGraphWidth);
    AddPanel(checkDock_, kCheckShownIdent, kCheckHeight);
    // The picture's own command, with its shortcut shown where it can be found.
    viewMenu_->addSeparator();
    viewMenu_->addAction(graph_->BackAction());
    connect(cycles_, &CyclesPanel::UnitChosen, this, &GraphPanels::UnitChosen);
    connect(graph_, &GraphPanel::UnitChosen, this, &GraphPanels::UnitChosen);
    connect(check_, &CheckPanel::UnitChosen, this, &GraphPanels::ProblemUnitChosen);

    RestoreLayout();
    window->installEventFilter(this);
    for (QDockWidget* dock : {cyclesDock_, graphDock_, checkDock_}) {
        dock->installEventFilter(this);
        const auto moved = [this] {
            if (!window_->isVisible()) return;
            touched_ = true;
            SaveLayout();
        };
        connect(dock, &QDockWidget::dockLocationChanged, this, moved);
        connect(dock, &QDockWidget::topLevelChanged, this, moved);
    }
}

bool GraphPanels::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == window_) {
        // Kept up to date in the settings store, which is written at the end.
        if (type == QEvent::Show) KeepOnScreen();
        if (type == QEvent::WindowStateChange && window_->isVisible()) {
            // Maximising or restoring the window is the user's doing; being
            // shown as the settings say is not (the window is not yet visible).
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if ((change->oldState() ^ window_->windowState()) & Qt::WindowMaximized)
                touched_ = true;
            SaveLayout();
        }
        if (type == QEvent::Close || type == QEvent::Move || type == QEvent::Resize) SaveLayout();
    } else if (type == QEvent::Resize && window_->isVisible() &&
               QGuiApplication::mouseButtons() != Qt::NoButton) {
        touched_ = true;  // a panel resized by dragging its edge
        SaveLayout();
    }
    return QObject::eventFilter(watched, event);
}

void GraphPanels::SaveLayout() {
    if (!touched_) return;
    const bool maximized = window_->isMaximized() || window_->isFullScreen();
    // The margins of the frame as it stands. Taken against the normal place
    // of a maximised window they would describe the maximised frame, and the
    // next start would ask whether that fits rather than the normal one.
    const QRect shown = window_->geometry();
    const QRect frame = window_->frameGeometry();
    const QRect margins(shown.left() - frame.left(), shown.top() - frame.top(),
                        frame.right() - shown.right(), frame.bottom() - shown.bottom());
    const QRect inner = maximized ? window_->normalGeometry() : shown;
    settings_.SetValue(kLayoutSection, kGeometryIdent, RectText(inner));
    settings_.SetValue(kLayoutSection, kFrameIdent, RectText(margins));
    settings_.SetValue(kLayoutSection, kMaximizedIdent, window_->isMaximized() ? "1" : "0");
    settings_.SetValue(kLayoutSection, kDocksIdent, window_->saveState().toBase64().toStdString());
}

void GraphPanels::RestoreLayout() {
    const std::optional<QRect> inner = RectFrom(Remembered(settings_, kGeometryIdent));
    const QRect margins = RectFrom(Remembered(settings_, kFrameIdent)).value_or(QRect());
    if (inner) {
        // The frame as it stood, checked against the screen it stood on (or
        // the window's own where that one is gone).
        const QRect frame(inner->left() - margins.left(), inner->top() - margins.top(),
                          inner->width() + margins.left() + margins.width(),
                          inner->height() + margins.top() + margins.height());
        const QScreen* screen = QGuiApplication::screenAt(frame.center());
        if (screen == nullptr) screen = window_->screen();
        const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
        const std::optional<QRect> fits = RestorableFrame(frame, available);
        if (fits) {
            window_->setGeometry(fits->left() + margins.left(), fits->top() + margins.top(),
                                 inner->width(), inner->height());
        }
        // A maximised window fits any screen: maximised on the one it stood
        // on, it goes back to the remembered place when that fits as well.
        if (Remembered(settings_, kMaximizedIdent) == "1") {
            if (!fits && screen != nullptr) window_->move(available.topLeft());
            window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        }
        if (!fits) return;  // a layout made for a larger screen: the panels' own sizes instead
    }
    const std::string docks = Remembered(settings_, kDocksIdent);
    if (docks.empty()) return;
    // Where the panels stand and how large they are; whether they are shown
    // is [Panels]' to say.
    const bool cyclesShown = cyclesDock_->isVisibleTo(window_);
    const bool graphShown = graphDock_->isVisibleTo(window_);
    const bool checkShown = checkDock_->isVisibleTo(window_);
    window_->restoreState(QByteArray::fromBase64(QByteArray::fromStdString(docks)));
    cyclesDock_->setVisible(cyclesShown);
    graphDock_->setVisible(graphShown);
    checkDock_->setVisible(checkShown);
}

void GraphPanels::KeepOnScreen() {
    if (window_->isMaximized() || window_->isFullScreen()) return;
    const QRect frame = window_->frameGeometry();
    const QRect inner = window_->geometry();
    const QRect target = FrameWithin(frame, 0, 0, AvailableArea(window_));
    if (target == frame) return;
    window_->setGeometry(QRect(inner.topLeft() + (target.topLeft() - frame.topLeft()),
                               inner.size() + (target.size() - frame.size())));
}

void GraphPanels::AddPanel(QDockWidget* dock, const char* ident, int width) {
    const bool shown = RememberedAsShown(settings_, ident);
    dock->setVisible(shown);
    if (shown) Fit(dock, width, true);
    QAction* toggle = dock->toggleViewAction();
    toggle->setChecked(shown);
    viewMenu_->addAction(toggle);
    connect(toggle, &QAction::toggled, this, [this, dock, ident, width](bool checked) {
        // Only the user's choice counts: the window closing or not yet shown
        // changes nothing that should be remembered.
        if (!window_->isVisible()) return;
        touched_ = true;
        Fit(dock, width, checked);
        SaveLayout();
        settings_.SetValue(kPanelsSection, ident, checked ? "1" : "0");
    });
}

void GraphPanels::Fit(QDockWidget* dock, int width, bool shown) {
    if (window_->isMaximized() || window_->isFullScreen() || dock->isFloating()) return;
    const Qt::DockWidgetArea area = window_->dockWidgetArea(dock);
    if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) {
        // A panel above or below the tree takes its height from the tree, at
        // most a third of the window, and leaves the window's frame alone.
        if (shown) {
            window_->resizeDocks({dock}, {std::min(width, std::max(window_->height() / 3, 1))},
                                 Qt::Vertical);
        }
        return;
    }
    // The window grows by a panel that appears as far as its screen allows,
    // and the panel takes the rest from the tree; a panel that goes gives its
    // room back. Either way the whole frame stays on the screen.
    const QRect frame = window_->frameGeometry();
    const QRect inner = window_->geometry();
    const int decoration = frame.width() - inner.width();
    const QRect target =
        FrameWithin(frame, shown ? width : -dock->width(),
                    window_->minimumSizeHint().width() + decoration, AvailableArea(window_));
    window_->setGeometry(QRect(inner.topLeft() + (target.topLeft() - frame.topLeft()),
                               inner.size() + (target.size() - frame.size())));
    if (!shown) return;
    // At most half of what the other panels leave, so that the tree keeps
    // room of its own on a screen too small for all.
    int others = 0;
    for (QDockWidget* other : {cyclesDock_, graphDock_, checkDock_}) {
        const Qt::DockWidgetArea side = window_->dockWidgetArea(other);
        if (other != dock && other->isVisible() && !other->isFloating() &&
            (side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea))
            others += other->width();
    }
    const int room = window_->width() - others;
    window_->resizeDocks({dock}, {std::min(width, std::max(room / 2, 1))}, Qt::Horizontal);
}

void GraphPanels::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    cycles_->SetFindings(findings);
    graph_->SetFindings(std::move(findings));
}

void GraphPanels::SetProject(std::shared_ptr<const ProjectOverview> project) {
    check_->SetProject(std::move(project));
}

void GraphPanels::ShowUnit(const std::string& path) { graph_->ShowUnit(path); }

}  // namespace pasdeps
