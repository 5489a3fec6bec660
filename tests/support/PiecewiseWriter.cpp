#include "support/PiecewiseWriter.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace pasdeps::testing {

PiecewiseWriter::PiecewiseWriter(int fd, std::vector<std::string> pieces, bool closeWhenDone)
    : thread_([this, fd, pieces = std::move(pieces), closeWhenDone] {
          Run(fd, pieces, closeWhenDone);
      }) {}

PiecewiseWriter::~PiecewiseWriter() { Stop(); }  // the jthread member joins after this

void PiecewiseWriter::Run(int fd, const std::vector<std::string>& pieces, bool closeWhenDone) {
    for (const std::string& piece : pieces) {
        if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
        // Waits until the reader has taken the piece; there is no event to
        // wait on, so the thread looks again after giving way.
        int unread = 0;
        while (!stop_ && ::ioctl(fd, FIONREAD, &unread) == 0 && unread > 0) {
            std::this_thread::yield();
        }
        if (stop_) break;
    }
    if (closeWhenDone) ::close(fd);
}

}  // namespace pasdeps::testing
