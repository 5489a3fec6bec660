/*
 * Loads one program at a time on a thread of its own. Start creates the run and a timer reports
 * its progress; at its end TakeResult moves the run to retiring_, reports a stop or swaps in the
 * new overview, and hands the run back, until ForgetDoneRuns drops it.
 */
#include "ui/window/ProjectController.h"

#include <QTimer>
#include <exception>
#include <utility>

#include "ui/window/AnalysisController.h"
#include "ui/window/ErrorDisplay.h"

namespace pasdeps {

ProjectController::ProjectController(const ErrorDisplay& errors, QWidget* errorOwner)
    : errors_(errors), errorOwner_(errorOwner), progressTimer_(new QTimer(this)) {
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

ProjectController::~ProjectController() {
    if (run_) run_->Cancel();
    run_.reset();
    retiring_.clear();
}

bool ProjectController::Start(ProgramRequest request) {
    if (run_) return false;
    run_ = std::make_unique<Run>(
        [request = std::move(request)](
            AnalysisProgress& progress) -> std::shared_ptr<const ProjectOverview> {
            return std::make_shared<const ProjectOverview>(
                AnalyseProjectOverview(request, progress));
        },
        this, [this] { errors_.Run(errorOwner_, [this] { TakeResult(); }); },
        [this] { ForgetDoneRuns(); });
    elapsed_.start();
    progressTimer_->start();
    emit RunningChanged(true);
    ShowProgress();
    return true;
}

void ProjectController::Stop() {
    if (!run_) return;
    // run_ stays set until TakeResult, so Start keeps returning false while the run winds down.
    run_->Cancel();
    ShowProgress();
}

void ProjectController::ShowProgress() {
    if (!run_) return;
    emit StatusChanged(RunProgressText(run_->CancelRequested(), run_->FilesRead(), elapsed_));
}

void ProjectController::TakeResult() {
    if (!run_) return;
    Run& run = *run_;
    // Moves only the pointer, so `run` stays valid; run_ is null from here, and a slot of
    // RunningChanged(false) may already call Start.
    retiring_.push_back(std::move(run_));
    progressTimer_->stop();
    emit StatusChanged(QString());
    emit RunningChanged(false);
    // A destructor does this so that the run is handed back on a stop too, and when StoppedOrRaise
    // throws.
    struct HandBackAtEnd {
        Run& run;
        ~HandBackAtEnd() { run.HandBack(); }
    } handBack{run};

    if (run.StoppedOrRaise()) {
        emit StatusChanged(QString::fromUtf8(kStoppedText));
        return;
    }
    // The overview replaced goes back with the run, to be released on its
    // thread once the panels have let go of it.
    std::swap(project_, run.Result());
    emit ResultTaken();
}

void ProjectController::ForgetDoneRuns() {
    std::erase_if(retiring_, [](const std::unique_ptr<Run>& run) { return run->Done(); });
}

}  // namespace pasdeps
