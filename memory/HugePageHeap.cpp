#include "memory/HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace pasdeps {

std::optional<std::string> HugePageHeapTunables(const char* present) {
    if (present == nullptr || *present == '\0') return std::string(kHugePageHeapTunable);
    if (std::string_view(present).find("glibc.malloc.hugetlb=") != std::string_view::npos)
        return std::nullopt;
    return std::string(present) + ':' + kHugePageHeapTunable;
}

void RestartOnHugePageHeap(char** argv) noexcept {
#if defined(__linux__) && defined(__GLIBC__) && !defined(PASDEPS_SANITIZED) && \
    !defined(__SANITIZE_THREAD__)
    try {
        const std::optional<std::string> tunables =
            HugePageHeapTunables(std::getenv("GLIBC_TUNABLES"));
        if (!tunables || setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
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
