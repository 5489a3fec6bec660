/*
 * Collects text until a flush; after one failed write or fflush the failure sticks, later text is
 * dropped and Flush keeps returning false.
 */
#include "cli/OutputBuffer.h"

namespace pasdeps::cli {

OutputBuffer::OutputBuffer(std::FILE* stream) : stream_(stream) { buffer_.reserve(kBlockSize + 4096); }

OutputBuffer::~OutputBuffer() { Flush(); }

bool OutputBuffer::Flush() {
    if (!buffer_.empty() && !failed_) {
        failed_ = std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size();
    }
    buffer_.clear();
    if (!failed_) failed_ = std::fflush(stream_) != 0;
    return !failed_;
}

}  // namespace pasdeps::cli
