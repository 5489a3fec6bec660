/*
 * Turns a cancel request, polled from a shared atomic flag, into an exception.
 */
#include "analysis/AnalysisProgress.h"

namespace pasdeps {

void ThrowIfCancelled(const AnalysisProgress* progress) {
    if (progress != nullptr && progress->cancelRequested.load(std::memory_order_relaxed)) {
        throw AnalysisCancelled();
    }
}

}  // namespace pasdeps
