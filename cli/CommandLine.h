#pragma once

#include <span>
#include <string>

namespace pasdeps::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitAnalysisFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIncomplete = 3;  // report printed, some folders unlisted

enum class Format { Text, Json };

struct Options {
    Format format = Format::Text;
    std::string folder;
    int jobs = 0;  // threads that read the files; 0: one per processor
    bool help = false;
    bool version = false;
};

struct ParsedArguments {
    Options options;
    std::string error;  // empty when the arguments are usable
};

// Reads the arguments after the program name.
ParsedArguments ParseArguments(std::span<char* const> arguments);

// Runs the command the options ask for, writes its report to standard output
// and any error to standard error, and returns the exit status.
int Run(const Options& options);

}  // namespace pasdeps::cli
