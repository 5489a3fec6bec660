#include "platform/StringList.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pasdeps {

namespace {
constexpr std::size_t kChunkSize = 64 * 1024;
}

int TStringList::Add(std::string text) {
    strings_.push_back(std::move(text));
    return Count() - 1;
}

const std::string& TStringList::operator[](int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return strings_[static_cast<std::size_t>(index)];
}

void TStringList::LoadFromFile(const std::string& path) {
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    strings_ = std::move(lines);
}

LineReader::LineReader(const std::string& path) : path_(path) {
    // Non-blocking, so that a FIFO without a writer reads as empty instead of
    // hanging the analysis; regular files ignore the flag.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) throw EFOpenError(path, SystemErrorText(errno));
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd_);
        throw EFOpenError(path, SystemErrorText(error));
    }
    buffer_.resize(kChunkSize);
}

LineReader::~LineReader() {
    if (fd_ >= 0) ::close(fd_);
}

bool LineReader::Fill() {
    if (endOfText_) return false;
    ssize_t count = 0;
    do {
        count = ::read(fd_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) throw EFOpenError(path_, SystemErrorText(errno));
    pos_ = 0;
    end_ = static_cast<std::size_t>(count);
    if (count == 0) {
        endOfText_ = true;
        return false;
    }
    if (const void* nul = std::memchr(buffer_.data(), '\0', end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data());
        endOfText_ = true;
    }
    return end_ > 0;
}

bool LineReader::Next(std::string_view& line) {
    bool spansChunks = false;
    pending_.clear();
    for (;;) {
        if (pos_ == end_ && !Fill()) {
            if (!spansChunks) return false;
            line = pending_;
            return true;
        }
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const char* begin = buffer_.data() + pos_;
        const char* stop = buffer_.data() + end_;
        const char* cursor = begin;
        while (cursor != stop && *cursor != '\n' && *cursor != '\r') ++cursor;
        if (cursor == stop) {
            pending_.append(begin, stop);
            spansChunks = true;
            pos_ = end_;
            continue;
        }
        if (spansChunks) {
            pending_.append(begin, cursor);
            line = pending_;
        } else {
            line = std::string_view(begin, static_cast<std::size_t>(cursor - begin));
        }
        skipLineFeed_ = *cursor == '\r';
        pos_ = static_cast<std::size_t>(cursor - buffer_.data()) + 1;
        return true;
    }
}

}  // namespace pasdeps
