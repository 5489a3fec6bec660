#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/CompilerSettings.h"
#include "analysis/UnitGraph.h"
#include "platform/Errors.h"
#include "platform/StringList.h"

namespace pasdeps::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitAnalysisFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitIncomplete = 3;  // report printed, some folders unlisted
inline constexpr int kExitFound = 4;       // cycles found, no chain for "why", problems for "check"

// The tree is the command without a subcommand name: pasdeps-cli FOLDER.
enum class Command { Tree, Cycles, Unused, External, Why, Graph, Check };

enum class Format { Text, Json, Dot, GraphMl };

// Which way "graph --focus" walks from its unit.
enum class FocusDirection { Uses, Users, Both };

struct Options {
    Command command = Command::Tree;
    Format format = Format::Text;  // "graph" defaults to Dot
    std::string folder;
    int jobs = 0;  // threads that read the files; 0: one per processor
    bool help = false;
    bool version = false;
    std::vector<std::string> scopeNames;  // tried in order for names that match no unit
    bool interfaceOnly = false;           // cycles
    bool withExternals = true;            // graph
    std::string from;                     // why
    std::string to;                       // why
    bool quiet = false;                   // nothing on standard error but errors
    bool allWarnings = false;             // every duplicate definition, not one line per name
    std::string focus;                    // graph: only the units around this one
    int depth = 1;                        // graph --focus: steps out from the unit
    FocusDirection direction = FocusDirection::Both;
    // Project files: the choices they leave open.
    std::string buildMode;   // .lpi
    std::string lazarusDir;  // .lpi: where required packages are looked for
    std::string config;      // .dproj
    std::string platform;    // .dproj
    // Subcommands: the compiler's reading (target, symbols, unit and include
    // paths, --no-config).
    CompilerSettings compiler;
};

struct ParsedArguments {
    Options options;
    std::string error;  // empty when the arguments are usable
};

inline constexpr int kMaxJobs = 256;
inline constexpr int kMaxFocusDepth = 99;

// The subcommand's name as typed ("cycles"); empty for the tree.
std::string_view CommandName(Command command);

// Reads the arguments after the program name. A subcommand is recognised only
// as the first argument, so a folder named like one stays reachable as
// "-- cycles" or "./cycles".
ParsedArguments ParseArguments(std::span<char* const> arguments);

// What a run built. Releasing a large analysis object by object takes longer
// than the report itself; a caller that is about to end the process may keep
// this alive and leave the memory to the system.
struct RunResults {
    std::unique_ptr<TModuleList> modules;
    TStringList paths;
    std::unique_ptr<UnitGraphAnalysis> graph;
};

// A FOLDER that is no folder, or a "why" that names no unit there: raised by
// the commands, shown by main with exit status 2.
class EUsageError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// Runs the command the options ask for, writes its report to standard output
// and the notes of the reading to standard error, and returns the exit status
// of a run that ended with a report (0, 3 or 4). Everything that ends a run
// without one is thrown: EUsageError, the analysis's own EPlatformError (a
// file that cannot be read, standard output that takes no more), and what the
// system raises (no memory, no thread). main turns each into its message and
// status.
int Run(const Options& options, RunResults& results);

// The same, releasing everything before it returns.
int Run(const Options& options);

}  // namespace pasdeps::cli
