#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "analysis/UnitGraph.h"

namespace pasdeps {

// One analysis on a thread of its own, watched from the window's thread.
//
// The work runs on the run's thread and fills an outcome; `onReady` is then
// called on `receiver`'s thread, where the outcome may be read and changed
// (the run's thread waits meanwhile). HandBack() gives the outcome back: the
// run's thread releases what it still holds, so that a large result is not
// taken down on the window's thread, and `onDone` follows on `receiver`'s
// thread. A run that is destroyed earlier asks the work to stop and waits for
// its thread; a notification that has not been delivered by then is dropped
// with the receiver's queue entry, and so is one whose receiver is gone.
template <class Outcome>
class AnalysisRun {
public:
    using Work = std::function<Outcome(AnalysisProgress& progress)>;

    AnalysisRun(Work work, QObject* receiver, std::function<void()> onReady,
                std::function<void()> onDone)
        : work_(std::move(work)),
          receiver_(receiver),
          onReady_(std::move(onReady)),
          onDone_(std::move(onDone)),
          thread_([this] { Body(); }) {}

    ~AnalysisRun() {
        Cancel();
        {
            const std::lock_guard lock(mutex_);
            handedBack_ = true;
        }
        handBack_.notify_one();
        thread_.join();
    }

    AnalysisRun(const AnalysisRun&) = delete;
    AnalysisRun& operator=(const AnalysisRun&) = delete;

    // Asks the work to stop; it raises AnalysisCancelled when it notices.
    void Cancel() noexcept { progress_.cancelRequested = true; }
    bool CancelRequested() const noexcept { return progress_.cancelRequested; }
    std::size_t FilesRead() const noexcept { return progress_.filesRead; }
    // True once the outcome has been released and `onDone` is on its way.
    bool Done() const noexcept { return done_; }

    // Only between `onReady` and HandBack(), on the receiver's thread.
    Outcome& Result() noexcept { return outcome_; }
    // The error the work raised, if any; also only after `onReady`.
    std::exception_ptr Error() const noexcept { return error_; }
    // Whether the run ended stopped: asked to stop (also too late for the
    // work to notice, which still counts), or given up with AnalysisCancelled.
    // Any other error of the work is raised here, for the caller to show;
    // also only after `onReady`.
    bool StoppedOrRaise() const {
        bool stopped = CancelRequested();
        if (error_) {
            try {
                std::rethrow_exception(error_);
            } catch (const AnalysisCancelled&) {
                stopped = true;
            }
        }
        return stopped;
    }

    void HandBack() {
        {
            const std::lock_guard lock(mutex_);
            handedBack_ = true;
        }
        handBack_.notify_one();
    }

private:
    void Body() {
        try {
            outcome_ = work_(progress_);
        } catch (...) {
            error_ = std::current_exception();
        }
        QMetaObject::invokeMethod(receiver_, onReady_, Qt::QueuedConnection);
        {
            std::unique_lock lock(mutex_);
            handBack_.wait(lock, [this] { return handedBack_; });
        }
        outcome_ = Outcome();
        error_ = nullptr;
        done_ = true;
        QMetaObject::invokeMethod(receiver_, onDone_, Qt::QueuedConnection);
    }

    Work work_;
    QObject* receiver_;  // not owned; lives on the thread the notifications go to
    std::function<void()> onReady_;
    std::function<void()> onDone_;
    AnalysisProgress progress_;
    Outcome outcome_;
    std::exception_ptr error_;
    std::mutex mutex_;
    std::condition_variable handBack_;
    bool handedBack_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;  // last, so that it starts once everything else exists
};

}  // namespace pasdeps
