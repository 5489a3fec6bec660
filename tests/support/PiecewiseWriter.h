#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace pasdeps::testing {

// Writes pieces of text into a pipe or FIFO on a thread of its own, one piece
// at a time: the next piece is written only once the reader has taken every
// byte of the previous one, so each read the reader makes returns at most one
// piece and finds the pipe empty, with the writer still there, in between.
// The writer stops waiting once Stop() is called, so that a reader that gives
// up early cannot leave it waiting for ever.
class PiecewiseWriter {
public:
    // `fd` is written to and, when `closeWhenDone`, closed after the last
    // piece, which ends the text for the reader. The descriptor must allow
    // FIONREAD (a pipe or FIFO).
    PiecewiseWriter(int fd, std::vector<std::string> pieces, bool closeWhenDone);
    ~PiecewiseWriter();  // stops and joins
    PiecewiseWriter(const PiecewiseWriter&) = delete;
    PiecewiseWriter& operator=(const PiecewiseWriter&) = delete;

    void Stop() noexcept { stop_ = true; }

private:
    void Run(int fd, const std::vector<std::string>& pieces, bool closeWhenDone);

    std::atomic<bool> stop_{false};
    std::jthread thread_;
};

}  // namespace pasdeps::testing
