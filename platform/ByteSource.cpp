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
    // Non-blocking, so that a FIFO without a writer reads as empty instead of
    // hanging the analysis; regular files ignore the flag.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw EFOpenError(path, SystemErrorText(errno));
}

void FileByteSource::Close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t FileByteSource::Read(char* into, std::size_t capacity) {
    if (fd_ < 0) return 0;
    ssize_t count = 0;
    do {
        count = ::read(fd_, into, capacity);
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw EFOpenError(path_, SystemErrorText(errno));
    // A file returns less than was asked for only at its end; taking that as
    // the end spares the read that would report nothing more.
    return static_cast<std::size_t>(count);
}

std::size_t MemoryByteSource::Read(char* into, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size());
    std::memcpy(into, bytes_.data(), count);
    bytes_.remove_prefix(count);
    return count;
}

}  // namespace pasdeps
