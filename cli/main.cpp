#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "platform/LiveObjects.h"

#if defined(PASDEPS_JEMALLOC)
// jemalloc reads its settings from this symbol as it starts. Its memory is
// marked for huge pages, so that filling the model takes a few hundred
// traps instead of tens of thousands; one arena for all threads, since an
// arena of its own per thread starts huge pages of its own that stay half
// empty (the reading threads make most blocks, and each keeps a cache).
extern "C" const char* malloc_conf;
const char* malloc_conf = "thp:always,metadata_thp:always,narenas:1";
#endif

namespace {

using namespace pasdeps::cli;

int ReportUsageError(const ParsedArguments& parsed) {
    std::string help = "pasdeps-cli";
    if (const std::string_view name = CommandName(parsed.options.command); !name.empty()) {
        help.append(" ").append(name);
    }
    std::fprintf(stderr, "pasdeps-cli: %s\nTry '%s --help'.\n", parsed.error.c_str(), help.c_str());
    return kExitUsage;
}

}  // namespace

// The one place where an error becomes a message and an exit status: the
// commands and the core below them throw.
int main(int argc, char** argv) {
    // Only the window reports objects left at its end.
    pasdeps::live::SwitchOffCounting();
    try {
        const ParsedArguments parsed =
            ParseArguments({argv + 1, static_cast<std::size_t>(argc - 1)});
        if (!parsed.error.empty()) return ReportUsageError(parsed);
        RunResults results;
        const int status = Run(parsed.options, results);
#if !defined(PASDEPS_SANITIZED)
        // The report is out. Releasing millions of units one by one would only
        // delay the exit, so the process ends here with the results alive and
        // the system takes the memory back at once. Sanitizer builds release
        // everything, so that the leak check still covers the whole run.
        std::fflush(stdout);  // written and checked by Run; nothing is left
        std::fflush(stderr);
        std::_Exit(status);
#endif
        return status;
    } catch (const EUsageError& error) {
        PrintError(error.what());
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        PrintError("out of memory");
        return kExitAnalysisFailed;
    } catch (const std::exception& error) {
        // The analysis's own errors (a file that cannot be read, standard
        // output that takes no more) and the system's (no thread).
        PrintError(error.what());
        return kExitAnalysisFailed;
    } catch (...) {
        PrintError("unknown error");
        return kExitAnalysisFailed;
    }
}
