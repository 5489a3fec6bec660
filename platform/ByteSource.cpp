#include "platform/ByteSource.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Errors.h"

namespace pasdeps {

void FileByteSource::Open(const std::string& path) {
    Close();
    path_ = path;
    // Non-blocking, so that a FIFO without a writer neither hangs the open nor
    // the reads: it reads as empty. Regular files ignore the flag; a FIFO with
    // a writer is switched to blocking reads at its first empty read.
    blocking_ = false;
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw EFOpenError(path, SystemErrorText(errno));
}

void FileByteSource::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t FileByteSource::Read(char* into, std::size_t capacity) {
    if (fd_ < 0) return 0;
    return static_cast<std::size_t>(ReadOnce(into, capacity));
}

ssize_t FileByteSource::ReadOnce(char* into, std::size_t capacity) {
    for (;;) {
        const ssize_t count = ::read(fd_, into, capacity);
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        // Only a FIFO with a writer that has not written yet says so: from
        // here on it is read as a normal stream, waiting for its text.
        if (errno == EAGAIN && !blocking_) {
            const int flags = ::fcntl(fd_, F_GETFL);
            if (flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0) {
                blocking_ = true;
                continue;
            }
        }
        throw EFOpenError(path_, SystemErrorText(errno));
    }
}

std::size_t MemoryByteSource::Read(char* into, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size());
    std::memcpy(into, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
}

}  // namespace pasdeps
