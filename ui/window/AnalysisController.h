#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "analysis/FolderOverview.h"
#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"
#include "ui/window/AnalysisRun.h"

class QTimer;
class QWidget;

namespace pasdeps {

class ErrorDisplay;
class ResultTreeView;

inline constexpr const char* kProgressText = "Прочитано файлов: %1, прошло %2";
inline constexpr const char* kStoppingText = "Остановка…";
inline constexpr const char* kStoppedText = "Анализ остановлен";
inline constexpr const char* kIncompleteText = "Дерево неполное: не удалось открыть папок: %1";

// The status line of a run under way: "Остановка…" once it is asked to stop,
// else the files read so far and the time since `elapsed` started.
QString RunProgressText(bool stopping, std::size_t filesRead, const QElapsedTimer& elapsed);

// The window's analyses, from start to the adoption of their result: one run
// at a time on a thread of its own, its progress as a status text, a stop,
// and the result taken into the tree. The graph and findings of the last
// successful analysis are kept here for the window's panels and export.
//
// A result is taken on the window's thread through `errors`, so that an error
// of the analysis, or of a tree that ran out of room, is shown in the error
// box owned by `errorOwner`. A stopped or failed analysis leaves the tree and
// the kept result as they were.
class AnalysisController final : public QObject {
    Q_OBJECT
public:
    // `tree`, `errors` and `errorOwner` are not owned and outlive this object.
    AnalysisController(ResultTreeView& tree, const ErrorDisplay& errors, QWidget* errorOwner);
    // Stops a running analysis and waits for every run's thread.
    ~AnalysisController() override;
    AnalysisController(const AnalysisController&) = delete;
    AnalysisController& operator=(const AnalysisController&) = delete;

    // Starts the analysis of `folder`; false, and nothing starts, while one
    // runs or is being stopped.
    bool Start(const std::string& folder);
    // Asks the running analysis to stop; its result will not be taken.
    void Stop();
    // From Start until the result has been taken (or refused).
    bool Running() const noexcept { return run_ != nullptr; }

    // Of the last successful analysis; none before the first. Shared and
    // never changed, so that panels and export can keep them.
    const std::shared_ptr<const UnitGraphAnalysis>& Graph() const noexcept { return graph_; }
    const std::shared_ptr<const GraphFindings>& Findings() const noexcept { return findings_; }
    // The folder of the tree shown, as it was given to the analysis.
    const std::string& Folder() const noexcept { return folder_; }

signals:
    void RunningChanged(bool running);
    // The line the status bar shows about the analysis; empty for none.
    void StatusChanged(const QString& text);
    // A successful analysis has filled the tree; Graph() and Findings() are
    // its own.
    void ResultTaken();

private:
    using Run = AnalysisRun<FolderOverview>;

    void ShowProgress();
    // On the window's thread once the running analysis has ended.
    void TakeResult();
    void ForgetDoneRuns();

    ResultTreeView& tree_;
    const ErrorDisplay& errors_;
    QWidget* errorOwner_;
    std::string folder_;
    std::shared_ptr<const UnitGraphAnalysis> graph_;
    std::shared_ptr<const GraphFindings> findings_;  // of graph_
    QElapsedTimer elapsed_;
    QTimer* progressTimer_;     // a child of this object
    std::unique_ptr<Run> run_;  // the analysis whose result is awaited
    // Runs whose result has been taken, releasing the rest on their thread.
    // Last, so that their threads end before anything they report to goes.
    std::vector<std::unique_ptr<Run>> retiring_;
};

}  // namespace pasdeps
