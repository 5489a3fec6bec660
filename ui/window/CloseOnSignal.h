#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace pasdeps {

// Closes the window when the process is asked to end (SIGTERM, SIGINT,
// SIGHUP, as at the end of a desktop session), the same way as the user
// closing it, so that the normal shutdown runs and the settings are saved.
// The signal handler only writes a byte to a socket; the window is closed
// from the event loop. One instance at a time; the default handling comes
// back when it goes.
class CloseOnSignal final : public QObject {
    Q_OBJECT
public:
    explicit CloseOnSignal(QWidget* window);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    void OnSignal();

    QWidget* window_;  // non-owning
    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;  // a child of this object
};

}  // namespace pasdeps
