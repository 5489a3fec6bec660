#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "projects/ProjectOverview.h"
#include "ui/window/AnalysisRun.h"

class QTimer;
class QWidget;

namespace pasdeps {

class ErrorDisplay;

// The window's loading of a program (a main file or a project file), as
// AnalysisController runs a folder's analysis: one at a time on a thread of
// its own, its progress as a status text, a stop. The tree has no part in
// it; the overview of the last program loaded is kept here for the panels.
//
// An error of the loading (a project file that cannot be read, a source that
// cannot be opened) is shown in the error box owned by `errorOwner`; a
// stopped or failed loading keeps the overview as it was.
class ProjectController final : public QObject {
    Q_OBJECT
public:
    // `errors` and `errorOwner` are not owned and outlive this object.
    ProjectController(const ErrorDisplay& errors, QWidget* errorOwner);
    // Stops a running loading and waits for every run's thread.
    ~ProjectController() override;
    ProjectController(const ProjectController&) = delete;
    ProjectController& operator=(const ProjectController&) = delete;

    // Starts loading; false, and nothing starts, while one runs or is being
    // stopped.
    bool Start(ProgramRequest request);
    void Stop();
    bool Running() const noexcept { return run_ != nullptr; }

    // Of the last program loaded; none before the first. Shared and never
    // changed.
    const std::shared_ptr<const ProjectOverview>& Project() const noexcept { return project_; }

signals:
    void RunningChanged(bool running);
    void StatusChanged(const QString& text);
    // A program was loaded; Project() is its own.
    void ResultTaken();

private:
    using Run = AnalysisRun<std::shared_ptr<const ProjectOverview>>;

    void ShowProgress();
    void TakeResult();
    void ForgetDoneRuns();

    const ErrorDisplay& errors_;
    QWidget* errorOwner_;
    std::shared_ptr<const ProjectOverview> project_;
    QElapsedTimer elapsed_;
    QTimer* progressTimer_;  // a child of this object
    std::unique_ptr<Run> run_;
    // Last, so that their threads end before anything they report to goes.
    std::vector<std::unique_ptr<Run>> retiring_;
};

}  // namespace pasdeps
