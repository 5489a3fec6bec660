#include "cli/CommandLine.h"

#include "analysis/AnalysisManager.h"
#include "analysis/CrossReferences.h"
#include "cli/JsonReport.h"
#include "cli/TreeReport.h"
#include "platform/Errors.h"
#include "platform/FileRoutines.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace pasdeps::cli {

namespace {

constexpr const char* kProgram = "pasdeps-cli";

constexpr std::string_view kUsage =
    "Usage: pasdeps-cli [--format text|json] [--jobs N] FOLDER\n"
    "\n"
    "Finds every .pas file below FOLDER, reads each unit's name and its first two\n"
    "uses clauses, derives who uses whom (\"Used by\") and who uses each other\n"
    "(\"Bidirection\"), and prints the result tree.\n"
    "\n"
    "Options:\n"
    "  --format text   one line per node, two blanks per level, \" (open)\" on the\n"
    "                  units with mutual users and their \"Bidirection\" group\n"
    "                  (the default)\n"
    "  --format json   the same result as one JSON document\n"
    "  --jobs N        read the files on N threads (default: one per processor,\n"
    "                  at most 8); the result does not depend on it\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, 2 for a usage error\n"
    "or a FOLDER that is no existing folder, 3 when the report is printed but is\n"
    "incomplete because folders below FOLDER could not be listed (each is named\n"
    "on standard error).\n";

bool ParseJobs(std::string_view text, int& jobs) {
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1) return false;
    jobs = value;
    return true;
}

bool ParseFormat(std::string_view text, Format& format) {
    if (text == "text") format = Format::Text;
    else if (text == "json") format = Format::Json;
    else return false;
    return true;
}

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
}

}  // namespace

ParsedArguments ParseArguments(std::span<char* const> arguments) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    bool haveFolder = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            options.help = true;
        } else if (!optionsEnded && argument == "--version") {
            options.version = true;
        } else if (!optionsEnded && (argument == "--format" || argument.starts_with("--format="))) {
            std::string_view value;
            if (argument == "--format") {
                if (i + 1 == arguments.size()) return {options, "--format needs a value: text or json"};
                value = arguments[++i];
            } else {
                value = argument.substr(std::string_view("--format=").size());
            }
            if (!ParseFormat(value, options.format)) {
                return {options, "unknown format '" + std::string(value) + "' (use text or json)"};
            }
        } else if (!optionsEnded && argument == "--jobs") {
            if (i + 1 == arguments.size()) return {options, "--jobs needs a number"};
            const std::string_view value = arguments[++i];
            if (!ParseJobs(value, options.jobs)) {
                return {options, "--jobs needs a number from 1 to 999, not '" + std::string(value) + "'"};
            }
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            return {options, "unknown option '" + std::string(argument) + "'"};
        } else if (haveFolder) {
            return {options, "more than one FOLDER given"};
        } else {
            options.folder = argument;
            haveFolder = true;
        }
    }
    if (!haveFolder && !options.help && !options.version) parsed.error = "no FOLDER given";
    return parsed;
}

int Run(const Options& options) {
    if (options.help) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return kExitSuccess;
    }
    if (options.version) {
        std::printf("%s %s\n", kProgram, PASDEPS_VERSION);
        return kExitSuccess;
    }
    if (!DirectoryExists(options.folder)) {
        PrintError("'" + options.folder + "' is no existing folder");
        return kExitUsage;
    }

    std::unique_ptr<TModuleList> modules;
    TStringList paths;
    TStringList unlisted;
    try {
        TAnalysisManager analyser;
        analyser.ReaderThreads = options.jobs;
        modules = analyser.AnalyzeDirectory(options.folder, &paths);
        unlisted = std::move(analyser.UnlistedFolders);
        BuildUsedByGroups(modules.get());
        BuildBidirectionGroups(modules.get());
    } catch (const EPlatformError& error) {
        PrintError(error.what());
        return kExitAnalysisFailed;
    }
    if (modules == nullptr) {  // the folder went away since it was tested
        PrintError("'" + options.folder + "' is no existing folder");
        return kExitUsage;
    }

    OutputBuffer out(stdout);
    if (options.format == Format::Json) {
        WriteJsonReport(options.folder, *modules, paths, out);
    } else {
        WriteTreeReport(*modules, out);
    }
    if (!out.Flush()) {
        PrintError("cannot write the report to standard output");
        return kExitAnalysisFailed;
    }
    for (const std::string& message : unlisted) PrintError("warning: " + message);
    const int status = unlisted.Count() == 0 ? kExitSuccess : kExitIncomplete;
#if !defined(__SANITIZE_ADDRESS__)
    // The report is out. Releasing millions of units one by one would only
    // delay the exit, so the process ends here and the system takes the
    // memory back at once. Sanitizer builds release everything, so that the
    // leak check still covers the whole run.
    std::fflush(stderr);
    std::_Exit(status);
#endif
    return status;
}

}  // namespace pasdeps::cli
