/*
 * Moves collected output from the block to a string or a stdio stream. A failed write is
 * remembered for good: later text is dropped and Flush keeps returning false.
 */
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

OutputBuffer::OutputBuffer(std::FILE* stream)
    : stream_(stream), block_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

OutputBuffer::OutputBuffer(std::string& target)
    : target_(&target), block_(std::make_unique_for_overwrite<char[]>(kBlockSize)) {}

OutputBuffer::~OutputBuffer() { Flush(); }

void OutputBuffer::WriteOut(std::string_view text) {
    if (failed_ || text.empty()) return;
    if (target_ != nullptr) {
        target_->append(text);
    } else {
        failed_ = std::fwrite(text.data(), 1, text.size(), stream_) != text.size();
    }
}

bool OutputBuffer::Flush() {
    WriteOut({block_.get(), used_});
    // Emptied after a failure too, so that Append still finds room.
    used_ = 0;
    if (!failed_ && stream_ != nullptr) failed_ = std::fflush(stream_) != 0;
    return !failed_;
}

}  // namespace pasdeps::reports
