#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    using namespace pasdeps::cli;
    try {
        const ParsedArguments parsed =
            ParseArguments({argv + 1, static_cast<std::size_t>(argc - 1)});
        if (!parsed.error.empty()) {
            std::string help = "pasdeps-cli";
            if (const std::string_view name = CommandName(parsed.options.command); !name.empty()) {
                help.append(" ").append(name);
            }
            std::fprintf(stderr, "pasdeps-cli: %s\nTry '%s --help'.\n", parsed.error.c_str(),
                         help.c_str());
            return kExitUsage;
        }
        RunResults results;
        const int status = Run(parsed.options, results);
#if !defined(PASDEPS_SANITIZED)
        // The report is out. Releasing millions of units one by one would only
        // delay the exit, so the process ends here with the results alive and
        // the system takes the memory back at once. Sanitizer builds release
        // everything, so that the leak check still covers the whole run.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
#endif
        return status;
    } catch (const std::exception& error) {
        // No memory, no thread: not the analysis's own errors, but still a
        // message rather than an abort.
        std::fprintf(stderr, "pasdeps-cli: %s\n", error.what());
        return kExitAnalysisFailed;
    } catch (...) {
        std::fprintf(stderr, "pasdeps-cli: unknown error\n");
        return kExitAnalysisFailed;
    }
}
