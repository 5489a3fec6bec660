#pragma once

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

// Raises AnalysisCancelled when `progress` asks for it. Each step of an
// analysis calls it per file or per unit, so that a window closed during the
// largest analysis waits for one unit's work, not for a whole step.
inline void ThrowIfCancelled(const AnalysisProgress* progress) {
    if (progress != nullptr && progress->cancelRequested.load(std::memory_order_relaxed)) {
        throw AnalysisCancelled();
    }
}

}  // namespace pasdeps
