#include "memory/HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace pasdeps {

std::optional<std::string> HugePageHeapTunables(const char* present) {
    if (present == nullptr || *present == '\0') return std::string(kHugePageHeapTunable);
    if (std::string_view(present).find("glibc.malloc.hugetlb=") != std::string_view::npos)
        return std::nullopt;
    return std::string(present) + ':' + kHugePageHeapTunable;
}

bool HugePagesOnlyWhenAsked(std::string_view enabled) {
    return enabled.find("[madvise]") != std::string_view::npos;
}

// The restart is for the C library's own heap on Linux; sanitizers bring
// theirs.
#if defined(__linux__) && defined(__GLIBC__) && !defined(PASDEPS_SANITIZED) && \
    !defined(__SANITIZE_THREAD__)
#define PASDEPS_RESTART_ON_HUGE_PAGE_HEAP 1
#endif

#if defined(PASDEPS_RESTART_ON_HUGE_PAGE_HEAP)
namespace {

bool SystemGivesHugePagesOnlyWhenAsked() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string enabled;
    std::getline(file, enabled);
    return HugePagesOnlyWhenAsked(enabled);
}

}  // namespace
#endif

void RestartOnHugePageHeap(char** argv) noexcept {
#if defined(PASDEPS_RESTART_ON_HUGE_PAGE_HEAP)
    try {
        const std::optional<std::string> tunables =
            HugePageHeapTunables(std::getenv("GLIBC_TUNABLES"));
        if (!tunables || !SystemGivesHugePagesOnlyWhenAsked()) return;
        if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
    } catch (...) {
        return;  // no memory for the text: the program goes on as it is
    }
    execv("/proc/self/exe", argv);
    // Still here: the restart failed. The setting stays in the environment,
    // so nothing tries again; the heap is paged as before.
#else
    (void)argv;
#endif
}

}  // namespace pasdeps
