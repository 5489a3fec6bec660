#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace pasdeps::reports {

// Collects output in one large block and hands it to its sink in few writes;
// a tree of a million lines is otherwise dominated by per-line stream calls.
// The sink is a stream (the command line) or a string (a caller that keeps
// the report, such as the window's export).
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* stream);
    explicit OutputBuffer(std::string& target);  // appends; `target` must outlive the buffer
    ~OutputBuffer();  // flushes what is left; errors are then only remembered
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(std::string_view text) {
        if (text.size() > kBlockSize - used_) {
            Flush();
            if (text.size() > kBlockSize) return WriteOut(text);
        }
        std::memcpy(block_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    void Append(char c) {
        if (used_ == kBlockSize) Flush();
        block_[used_++] = c;
    }

    // Writes out everything collected; returns false if any write failed.
    bool Flush();

private:
    static constexpr std::size_t kBlockSize = 1 << 20;
    void WriteOut(std::string_view text);

    std::FILE* stream_ = nullptr;
    std::string* target_ = nullptr;  // not owned
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace pasdeps::reports
