#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"
#include "projects/ProjectOverview.h"

class QDockWidget;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace pasdeps {

class TSimpleSettingsManager;

class CheckPanel;
class CyclesPanel;
class GraphPanel;

inline constexpr const char* kViewMenuTitle = "Вид";
// Whether each panel is shown, "1" or "0"; written only once the user has
// shown or hidden a panel.
inline constexpr const char* kPanelsSection = "Panels";
inline constexpr const char* kCyclesShownIdent = "Cycles";
inline constexpr const char* kGraphShownIdent = "Graph";
inline constexpr const char* kCheckShownIdent = "Check";
// The window's place and size ("left,top,width,height" inside its frame;
// of a maximised window, the place and size it goes back to), its frame's
// margins in the same form, whether it is maximised ("1" or "0"), and the
// panels' arrangement (Qt's saved state, Base64); written at closing once
// the user has shown, hidden, moved or resized a panel or maximised or
// restored the window, and put back only where the window fits the screen.
inline constexpr const char* kLayoutSection = "WindowLayout";
inline constexpr const char* kGeometryIdent = "Geometry";
inline constexpr const char* kFrameIdent = "Frame";
inline constexpr const char* kMaximizedIdent = "Maximized";
inline constexpr const char* kDocksIdent = "Docks";

// The window's panels over the unit graph, "Циклы" and "Граф", and the
// compiler's verdict on a program, "Проверка", as dock widgets, and the menu
// "Вид" that shows and hides them. Each is hidden until asked for; the choice
// is kept in the settings store. Owned by the window, as its child.
class GraphPanels final : public QObject {
    Q_OBJECT
public:
    // Adds the docks to `window` and the menu to the end of `menuBar`, and
    // shows the panels `settings` remembers as shown. `settings` is not
    // owned and outlives this object.
    GraphPanels(QMainWindow* window, QMenuBar* menuBar, TSimpleSettingsManager& settings);

    // A new analysis for the graph's panels, its findings already worked out.
    void SetFindings(std::shared_ptr<const GraphFindings> findings);
    // A program loaded: its check for "Проверка".
    void SetProject(std::shared_ptr<const ProjectOverview> project);
    // The unit selected in the tree, by its file; empty when there is none.
    void ShowUnit(const std::string& path);

    QMenu* ViewMenu() const noexcept { return viewMenu_; }
    QDockWidget* CyclesDock() const noexcept { return cyclesDock_; }
    QDockWidget* GraphDock() const noexcept { return graphDock_; }
    QDockWidget* CheckDock() const noexcept { return checkDock_; }
    CyclesPanel* Cycles() const noexcept { return cycles_; }
    GraphPanel* Graph() const noexcept { return graph_; }
    CheckPanel* Check() const noexcept { return check_; }

signals:
    // A panel asks for this module to be selected in the tree.
    void UnitChosen(const std::string& path);
    // "Проверка" asks for the module of a problem to be shown.
    void ProblemUnitChosen(const std::string& path);

protected:
    // The window's closing, moves and maximising (to save the layout) and
    // the docks' resizing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveLayout();
    void RestoreLayout();
    // Moves and if need be shrinks the window into its screen's free area.
    void KeepOnScreen();
    void AddPanel(QDockWidget* dock, const char* ident, int width);
    // Widens the window by a panel that appears, as far as the screen
    // allows, and narrows it by one that goes.
    void Fit(QDockWidget* dock, int width, bool shown);

    QMainWindow* window_;  // not owned: the window owns this object
    TSimpleSettingsManager& settings_;
    QMenu* viewMenu_;  // these are owned by the window's widgets
    QDockWidget* cyclesDock_;
    QDockWidget* graphDock_;
    QDockWidget* checkDock_;
    CyclesPanel* cycles_;
    GraphPanel* graph_;
    CheckPanel* check_;
    // The user showed, hid, moved or resized a panel, or maximised or
    // restored the window.
    bool touched_ = false;
};

}  // namespace pasdeps
