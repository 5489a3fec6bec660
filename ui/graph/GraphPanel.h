#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"
#include "ui/graph/GraphLayoutWorker.h"
#include "ui/graph/GraphView.h"
#include "ui/graph/NeighbourhoodPicture.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace pasdeps {

inline constexpr const char* kGraphPanelTitle = "Граф";
inline constexpr const char* kDepthLabel = "Глубина:";
inline constexpr const char* kSaveAsText = "Сохранить как…";
inline constexpr const char* kSaveFilters = "Рисунок PNG (*.png);;Рисунок SVG (*.svg)";
inline constexpr const char* kChooseUnitText = "Выберите модуль в дереве.";
inline constexpr const char* kNotInGraphText = "Этот файл не входит в граф модулей.";
inline constexpr const char* kLayingOutText = "Граф строится…";
inline constexpr const char* kShownText = "Модулей: %1, связей: %2.";
inline constexpr const char* kOmittedNodesText = " Не показано модулей: %1.";
inline constexpr const char* kOmittedEdgesText = " Не показано связей: %1.";
inline constexpr const char* kLayoutFailedText = "Граф не удалось расположить: %1";
inline constexpr const char* kSaveFailedText = "Не удалось записать рисунок в файл «%1».";
inline constexpr const char* kNeighbourEdgesText = "Связи между соседями";
inline constexpr const char* kFitText = "Вписать";
inline constexpr const char* kBackText = "Назад";

// The "Граф" panel: the neighbourhood of one unit as a butterfly (its users
// on the left, what it uses on the right, up to the chosen depth each way;
// see ButterflyOf), found and laid out on a worker thread and drawn by
// GraphView. A click on a box makes its unit the centre; "Назад" (Alt+Left)
// goes back through the earlier centres. A panel that is not visible lays
// nothing out until it is shown.
class GraphPanel final : public QWidget {
    Q_OBJECT
public:
    // Asks for the file to save the picture to; an empty text cancels.
    using ChooseFileFn = std::function<QString(QWidget* parent)>;
    // Shows the message of a failed save.
    using ReportErrorFn = std::function<void(QWidget* parent, const QString& message)>;

    explicit GraphPanel(QWidget* parent = nullptr);
    ~GraphPanel() override;

    // A new analysis (none: nothing to draw): the picture goes until a unit
    // is chosen again.
    void SetFindings(std::shared_ptr<const GraphFindings> findings);
    // Centres the picture on the module read from `path`; an empty path, or
    // one the graph does not know, clears it with a word why.
    void ShowUnit(const std::string& path);
    void SetDepth(int depth);  // 1 to 3
    int Depth() const;
    // Whether the edges between neighbours are drawn ("Связи между соседями").
    void SetNeighbourEdges(bool shown);
    // Goes back to the centre before the current one; the command of
    // BackAction, which is enabled while there is one.
    void Back();
    QAction* BackAction() const noexcept { return back_; }
    // The "Вписать" command: the whole picture in the view.
    void Fit();

    // What is drawn now (empty while none is), and the line below it.
    const NeighbourhoodPicture& Picture() const noexcept { return picture_; }
    QString StatusText() const;
    GraphView* View() const noexcept { return view_; }

    // Saves through the chooser and reports a failure; the button's command.
    void SaveAs();
    void SetChooseFile(ChooseFileFn choose) { chooseFile_ = std::move(choose); }
    void SetReportError(ReportErrorFn report) { reportError_ = std::move(report); }

signals:
    // A box was clicked: the module's file.
    void UnitChosen(const std::string& path);
    // A layout arrived and is shown (or failed); for whoever waits for it.
    void LayoutShown();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Refresh();
    void RequestLayout();
    void Receive(LaidOutPicture answer);
    void SetStatus(const QString& text);
    // Makes `centre` the picture's centre; the one before it is kept to go
    // back to when `remember`.
    void Recentre(std::optional<NodeId> centre, bool remember);

    std::shared_ptr<const GraphFindings> findings_;
    std::optional<NodeId> centre_;
    bool stale_ = false;            // the picture does not show the current centre and depth yet
    NeighbourhoodPicture picture_;  // what is drawn
    std::uint64_t generation_ = 0;  // of the latest request; older answers are dropped
    std::vector<NodeId> history_;   // earlier centres, the latest last

    QComboBox* depth_;  // these are owned by the panel, as child widgets
    QCheckBox* neighbourEdges_;
    QPushButton* fitButton_;
    QPushButton* saveButton_;
    QAction* back_;
    GraphView* view_;
    QLabel* status_;
    ChooseFileFn chooseFile_;
    ReportErrorFn reportError_;
    // Made at the first picture. Last, so that it is gone, and its thread
    // ended, before anything it reports to.
    std::unique_ptr<GraphLayoutWorker> worker_;
};

}  // namespace pasdeps
