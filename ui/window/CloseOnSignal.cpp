/*
 * Turns termination signals into an ordinary close of the window. The handler writes to one end of
 * a socket pair, the notifier wakes the event loop on the other end, and OnSignal empties the
 * socket and closes the window there, where widget code may run.
 */
#include "ui/window/CloseOnSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>
#include <stdexcept>

namespace pasdeps {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t g_writeSocket = -1;

extern "C" void WriteSignalByte(int) {
    const char byte = 1;
    // Nothing to do about a full socket: one pending byte is enough.
    [[maybe_unused]] const auto written = ::write(g_writeSocket, &byte, 1);
}

}  // namespace

CloseOnSignal::CloseOnSignal(QWidget* window) : window_(window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, sockets_) != 0)
        throw std::runtime_error("Cannot create the signal socket");
    // Set before the handlers are installed, so that a signal arriving at once finds a socket to
    // write to.
    g_writeSocket = sockets_[0];
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::OnSignal);
    struct sigaction action {};
    action.sa_handler = WriteSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

CloseOnSignal::~CloseOnSignal() {
    for (const int signal : kSignals) std::signal(signal, SIG_DFL);
    g_writeSocket = -1;
    ::close(sockets_[0]);
    ::close(sockets_[1]);
}

void CloseOnSignal::OnSignal() {
    char bytes[16];
    // The socket is non-blocking, so the loop ends once it is empty; bytes left behind would
    // activate the notifier again.
    while (::read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    window_->close();
}

}  // namespace pasdeps
