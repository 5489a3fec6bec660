#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pasdeps::cli {

// Collects output in one large block and hands it to the stream in few writes;
// a tree of a million lines is otherwise dominated by per-line stream calls.
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* stream);
    ~OutputBuffer();  // flushes what is left; errors are then only remembered
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= kBlockSize) Flush();
    }
    void Append(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kBlockSize) Flush();
    }

    // Writes out everything collected; returns false if any write failed.
    bool Flush();

private:
    static constexpr std::size_t kBlockSize = 1 << 20;
    std::FILE* stream_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace pasdeps::cli
