#include "ui/window/AnalysisController.h"

#include <QTimer>
#include <exception>
#include <utility>

#include "analysis/AnalysisManager.h"
#include "ui/tree/ResultTreeView.h"
#include "ui/window/ErrorDisplay.h"

namespace pasdeps {

AnalysisController::AnalysisController(ResultTreeView& tree, const ErrorDisplay& errors,
                                       QWidget* errorOwner)
    : tree_(tree), errors_(errors), errorOwner_(errorOwner), progressTimer_(new QTimer(this)) {
    // Often enough for a count that moves, seldom enough to cost nothing.
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, [this] { ShowProgress(); });
}

AnalysisController::~AnalysisController() {
    // The running analysis is told first, so that its thread and those of
    // the retiring runs end together rather than one after the other.
    if (run_) run_->Cancel();
    run_.reset();
    retiring_.clear();
}

bool AnalysisController::Start(const std::string& folder) {
    if (run_) return false;  // one analysis at a time, also while one is being stopped
    run_ = std::make_unique<Run>(
        [folder](AnalysisProgress& progress) { return AnalyseFolderOverview(folder, progress); },
        this, [this] { errors_.Run(errorOwner_, [this] { TakeResult(); }); },
        [this] { ForgetDoneRuns(); });
    elapsed_.start();
    progressTimer_->start();
    emit RunningChanged(true);
    ShowProgress();
    return true;
}

void AnalysisController::Stop() {
    if (!run_) return;
    run_->Cancel();
    ShowProgress();
}

QString RunProgressText(bool stopping, std::size_t filesRead, const QElapsedTimer& elapsed) {
    if (stopping) return QString::fromUtf8(kStoppingText);
    const qint64 seconds = elapsed.elapsed() / 1000;
    const QString time =
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QString::fromUtf8(kProgressText).arg(static_cast<qulonglong>(filesRead)).arg(time);
}

void AnalysisController::ShowProgress() {
    if (!run_) return;
    emit StatusChanged(RunProgressText(run_->CancelRequested(), run_->FilesRead(), elapsed_));
}

void AnalysisController::TakeResult() {
    if (!run_) return;
    Run& run = *run_;
    retiring_.push_back(std::move(run_));
    progressTimer_->stop();
    emit StatusChanged(QString());
    emit RunningChanged(false);
    // Whatever happens below, the run's thread then releases the result.
    struct HandBackAtEnd {
        Run& run;
        ~HandBackAtEnd() { run.HandBack(); }
    } handBack{run};

    // A stopped analysis leaves the tree as it was.
    if (run.StoppedOrRaise()) {
        emit StatusChanged(QString::fromUtf8(kStoppedText));
        return;
    }
    FolderOverview& result = run.Result();
    if (!result.modules) return;  // the folder was gone: nothing changes
    // The tree was built on the run's thread, as ViewModulesList would fill
    // it; the tree and the files it replaces go back there to be released.
    tree_.Show(result.tree.nodes, result.unitPaths, result.tree.openings);
    folder_ = std::move(result.folder);
    if (result.unlistedFolders > 0)
        emit StatusChanged(QString::fromUtf8(kIncompleteText).arg(result.unlistedFolders));
    // The graph and the findings held here go back with the result: once the
    // panels have let go of them, the run's thread releases them.
    std::swap(graph_, result.graph);
    std::swap(findings_, result.findings);
    emit ResultTaken();
    // A tree that ran out of room shows what it holds, with the error; the
    // files, the graph and the panels were taken over first, so that they
    // answer for the tree that is shown.
    if (result.tree.error) std::rethrow_exception(result.tree.error);
}

void AnalysisController::ForgetDoneRuns() {
    std::erase_if(retiring_, [](const std::unique_ptr<Run>& run) { return run->Done(); });
}

}  // namespace pasdeps
