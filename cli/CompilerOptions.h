#pragma once

// The options that select the compiler's reading, in our spelling and in the
// compiler's own, so that a build line can be pasted: -dSYM[:=V] / --define,
// -uSYM / --undefine, -FuDIR / --unit-path, -FiDIR / --include-path,
// -MMODE / --mode, -S2h-style switches, --target NAME / -T / -P, --no-config,
// --unknown true|false. A short form also takes its value as the next
// argument (-Fu DIR, -d SYM).

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "analysis/CompilerSettings.h"

namespace pasdeps::cli {

class CompilerOptionReader {
public:
    // Reads the option at arguments[i] into the settings, moving `i` past a
    // separate value. Returns false when arguments[i] is no compiler option;
    // a compiler option that is wrong sets `error`.
    bool Take(std::span<char* const> arguments, std::size_t& i, std::string& error);

    // After the last argument: combines -T and -P into the target. Returns an
    // error text, empty when the settings are usable.
    std::string Finish();

    CompilerSettings& settings() { return settings_; }

private:
    CompilerSettings settings_;
    std::optional<std::string> system_;     // -T
    std::optional<std::string> processor_;  // -P
};

// The usage text's lines on these options.
extern const char* const kCompilerOptionsUsage;

}  // namespace pasdeps::cli
