#pragma once

// How a running analysis reports its progress and learns that it is to stop.

#include <atomic>
#include <cstddef>
#include <exception>

namespace pasdeps {

// Shared between a running analysis and the thread that watches it (the
// window). Both fields may be read and written from any thread.
struct AnalysisProgress {
    std::atomic<std::size_t> filesRead{0};
    std::atomic<bool> cancelRequested{false};
};

// Raised by an analysis that stopped because its progress object asked it to.
class AnalysisCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "analysis cancelled"; }
};

// Raises AnalysisCancelled when `progress` (optional) asks for it.
void ThrowIfCancelled(const AnalysisProgress* progress);

}  // namespace pasdeps
