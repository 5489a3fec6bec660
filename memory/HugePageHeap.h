#pragma once

#include <optional>
#include <string>

namespace pasdeps {

// The C library's tunable that puts the blocks of its heap on huge pages.
inline constexpr const char* kHugePageHeapTunable = "glibc.malloc.hugetlb=1";

// The value GLIBC_TUNABLES needs for a heap on huge pages, given its present
// value (null when unset): the tunable added to what is there. None when the
// present value already says how the heap is to be paged (the user's own
// choice, or a restart that has already happened), so that a restart happens
// at most once.
std::optional<std::string> HugePageHeapTunables(const char* present);

// Starts the program anew (the same executable, `argv` and environment) with
// the C library's heap on huge pages, when that is not yet so. The C library
// reads the setting only when a program starts, hence the restart; it keeps
// the process and everything it inherited, and costs a few milliseconds.
// Returns when no restart is needed (already set, or set otherwise by the
// user), when the build brings an allocator of its own (sanitizers), or when
// the restart fails; the program then goes on as it is.
//
// A window's large blocks are made and grown while it answers its user:
// laying out an opened tree of 450,000 rows grows one array to about 18 MB,
// and on a virtual machine each first touch of a small page is a trap of
// about 13 us, twice the layout's own work. On huge pages the same array
// takes a few dozen traps.
void RestartOnHugePageHeap(char** argv) noexcept;

}  // namespace pasdeps
