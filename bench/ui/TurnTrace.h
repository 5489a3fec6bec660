#pragma once

#include <QApplication>
#include <memory>

namespace pasdeps::bench {

// A QApplication that, when PASDEPS_UI_BENCH_TURNS names a number of
// milliseconds, writes to standard error every turn of the event loop that
// took longer: its wall and thread processor time, the minor page faults the
// window's thread took in it, and each event delivered in it that took over a
// millisecond (receiver's class and name, event type). Tells the busy
// machine's waiting (wall well above processor time) apart from work.
class TracingApplication final : public QApplication {
public:
    TracingApplication(int& argc, char** argv);
    ~TracingApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

private:
    struct Trace;
    std::unique_ptr<Trace> trace_;  // none when not asked for
};

}  // namespace pasdeps::bench
