/*
 * Times each turn of a Qt event loop and prints the slow ones to standard error. The dispatcher's
 * awake signal opens a turn and aboutToBlock closes it, while notify times the outermost event
 * deliveries and notes those that took a millisecond or more. The notes wait in the trace until
 * the turn closes, and are dropped unless its wall time reaches the threshold. Without the
 * environment variable no trace exists and events go straight to QApplication.
 */
#include "bench/ui/TurnTrace.h"

#include <sys/resource.h>

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QMetaEnum>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace pasdeps::bench {
namespace {

struct Clocks {
    double wallMs = 0;
    double cpuMs = 0;
    long minorFaults = 0;
};

double Ms(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

Clocks Now() {
    rusage usage{};
    // RUSAGE_THREAD counts the calling thread alone, so two readings can be subtracted only when
    // both come from the same thread.
    getrusage(RUSAGE_THREAD, &usage);
    return {Ms(CLOCK_MONOTONIC), Ms(CLOCK_THREAD_CPUTIME_ID), usage.ru_minflt};
}

std::string EventName(QEvent::Type type) {
    // valueToKey gives null for a value without an enumerator, such as an event type registered at
    // run time; its number is used then.
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return name != nullptr ? name : std::to_string(static_cast<int>(type));
}

}  // namespace

struct TracingApplication::Trace {
    double thresholdMs = 0;
    int depth = 0;
    bool inTurn = false;
    Clocks turnStart;
    std::vector<std::string> events;  // of the present turn, over a millisecond

    void Awake() {
        // Both the signal and notify call this, so the first call in a turn sets its start and
        // later ones must not reset it.
        if (inTurn) return;
        inTurn = true;
        turnStart = Now();
        events.clear();
    }
    void AboutToBlock() {
        if (!inTurn) return;
        inTurn = false;
        const Clocks end = Now();
        const double wall = end.wallMs - turnStart.wallMs;
        if (wall < thresholdMs) return;
        std::fprintf(stderr, "turn at %.3f: %.1f ms wall, %.1f ms cpu, %ld faults\n",
                     turnStart.wallMs, wall, end.cpuMs - turnStart.cpuMs,
                     end.minorFaults - turnStart.minorFaults);
        for (const std::string& line : events) std::fprintf(stderr, "  %s\n", line.c_str());
    }
};

TracingApplication::TracingApplication(int& argc, char** argv) : QApplication(argc, argv) {
    const char* given = std::getenv("PASDEPS_UI_BENCH_TURNS");
    if (given == nullptr) return;
    trace_ = std::make_unique<Trace>();
    // atof gives 0 for text that is no number, and with 0 every turn is printed.
    trace_->thresholdMs = std::atof(given);
    auto* dispatcher = QAbstractEventDispatcher::instance();
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { trace_->Awake(); });
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { trace_->AboutToBlock(); });
}

TracingApplication::~TracingApplication() = default;

bool TracingApplication::notify(QObject* receiver, QEvent* event) {
    // Events sent from within a handler are not timed apart; their time counts towards the outer
    // event.
    if (trace_ == nullptr || trace_->depth > 0) return QApplication::notify(receiver, event);
    trace_->Awake();
    const Clocks start = Now();
    // The type and the receiver's names are read before delivery, because a handler may delete the
    // receiver.
    const QEvent::Type type = event->type();
    const std::string what = std::string(receiver->metaObject()->className()) + " '" +
                             receiver->objectName().toStdString() + "' " + EventName(type);
    ++trace_->depth;
    const bool handled = QApplication::notify(receiver, event);
    --trace_->depth;
    const Clocks end = Now();
    if (end.wallMs - start.wallMs >= 1.0) {
        char line[512];
        std::snprintf(line, sizeof line, "%6.1f wall %6.1f cpu %6ld faults  %s",
                      end.wallMs - start.wallMs, end.cpuMs - start.cpuMs,
                      end.minorFaults - start.minorFaults, what.c_str());
        trace_->events.emplace_back(line);
    }
    return handled;
}

}  // namespace pasdeps::bench
