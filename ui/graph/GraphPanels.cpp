#include "ui/graph/GraphPanels.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <utility>

#include "settings/SimpleSettingsManager.h"
#include "ui/graph/CyclesPanel.h"
#include "ui/graph/GraphPanel.h"

namespace pasdeps {
namespace {

QString Tr(const char* text) { return QString::fromUtf8(text); }

// The width a panel takes when it appears, in pixels.
constexpr int kCyclesWidth = 300;
constexpr int kGraphWidth = 420;

// Read without creating the setting, so that a user who never touches the
// panels finds no new section in the settings file.
bool RememberedAsShown(TSimpleSettingsManager& settings, const char* ident) {
    if (const TSetting* known = settings.Settings().FindSetting(kPanelsSection, ident))
        return known->Value() == "1";
    const std::unique_ptr<TSetting> stored = settings.LoadSetting(kPanelsSection, ident);
    return stored && stored->Value() == "1";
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
      cycles_(new CyclesPanel),
      graph_(new GraphPanel) {
    viewMenu_->setObjectName(QStringLiteral("ViewMenu"));
    cyclesDock_ = MakeDock(window, kCyclesPanelTitle, "CyclesDock", cycles_);
    graphDock_ = MakeDock(window, kGraphPanelTitle, "GraphDock", graph_);
    window->addDockWidget(Qt::LeftDockWidgetArea, cyclesDock_);
    window->addDockWidget(Qt::RightDockWidgetArea, graphDock_);
    AddPanel(cyclesDock_, kCyclesShownIdent, kCyclesWidth);
    AddPanel(graphDock_, kGraphShownIdent, kGraphWidth);
    connect(cycles_, &CyclesPanel::UnitChosen, this, &GraphPanels::UnitChosen);
    connect(graph_, &GraphPanel::UnitChosen, this, &GraphPanels::UnitChosen);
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
        Fit(dock, width, checked);
        settings_.SetValue(kPanelsSection, ident, checked ? "1" : "0");
    });
}

void GraphPanels::Fit(QDockWidget* dock, int width, bool shown) {
    if (window_->isMaximized() || window_->isFullScreen() || dock->isFloating()) return;
    if (shown) {
        window_->resize(window_->width() + width, window_->height());
        window_->resizeDocks({dock}, {width}, Qt::Horizontal);
    } else {
        window_->resize(
            std::max(window_->minimumSizeHint().width(), window_->width() - dock->width()),
            window_->height());
    }
}

void GraphPanels::SetFindings(std::shared_ptr<const GraphFindings> findings) {
    cycles_->SetFindings(findings);
    graph_->SetFindings(std::move(findings));
}

void GraphPanels::ShowUnit(const std::string& path) { graph_->ShowUnit(path); }

}  // namespace pasdeps
