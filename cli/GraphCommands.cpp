/*
 * Answers the questions about a unit graph, from building the graph to choosing the exit status.
 * RunGraphCommand gets the graph from a project's loaded modules or from a folder, keeps it in the
 * caller's results, and turns the unit names in the options into node ids, which index
 * graph.nodes. The writer for the command then fills one output buffer, which is flushed before
 * the notes on the reading go to standard error. A writer hands back a small status record, and
 * that status is weighed against folders that could not be listed.
 */
#include <optional>
#include <string>
#include <unordered_map>

#include "analysis/GraphQueries.h"
#include "cli/Commands.h"
#include "reports/GraphDotReport.h"
#include "reports/GraphJsonReport.h"
#include "reports/GraphMlReport.h"
#include "reports/QueryReports.h"

namespace pasdeps::cli {

using namespace pasdeps::reports;

namespace {

struct Report {
    int status = kExitSuccess;  // kExitFound when the answer is a finding
    std::string finding;        // said on standard error with kExitFound
};

Report WriteCycles(const Options& options, const UnitGraph& graph, OutputBuffer& out) {
    const std::vector<UnitCycle> cycles = FindCycles(graph, options.interfaceOnly);
    if (options.format == Format::Json) {
        WriteCyclesJson(options.folder, graph, cycles, out);
    } else {
        WriteCyclesText(graph, cycles, out);
    }
    // The finding text stays empty, because the report itself already shows the cycles; the status
    // alone marks them.
    return {cycles.empty() ? kExitSuccess : kExitFound, {}};
}

Report WriteWhy(const Options& options, const UnitGraph& graph, NodeId from, NodeId to,
                OutputBuffer& out) {
    // The result is empty when no chain exists. The report is written in that case too, and the
    // finding repeats the answer on standard error.
    const auto chain = WhyChain(graph, from, to);
    if (options.format == Format::Json) {
        WriteWhyJson(options.folder, graph, chain, out);
    } else {
        WriteWhyText(graph, chain, out);
    }
    if (chain) return {};
    return {kExitFound, "no chain of uses leads from " + graph.nodes[from].name + " to " +
                            graph.nodes[to].name};
}

WalkDirection Walk(FocusDirection direction) {
    switch (direction) {
        case FocusDirection::Uses:
            return WalkDirection::Uses;
        case FocusDirection::Users:
            return WalkDirection::Users;
        // Both leaves the switch for the return below, which also gives the function a result for
        // a value outside the enumeration.
        case FocusDirection::Both:
            break;
    }
    return WalkDirection::Both;
}

// The units around `focus` as graph --focus shows them, with the window's
// caps; what the caps leave out is said on standard error.
GraphReportOptions FocusedPart(const Options& options, const UnitGraph& graph, NodeId focus) {
    const Neighbourhood around = WalkFrom(graph, focus, options.depth, Walk(options.direction),
                                          kNeighbourhoodMaxNodes, kNeighbourhoodMaxEdges);
    GraphReportOptions part;
    part.withExternals = options.withExternals;
    // Both lists are masks with one flag per node or edge of the whole graph, so they need their
    // full size before the ids from the walk can index them.
    part.nodes.assign(graph.nodes.size(), false);
    part.edges.assign(graph.edges.size(), false);
    for (NodeId node : around.nodes) part.nodes[node] = true;
    for (std::size_t edge : around.edges) part.edges[edge] = true;
    // This note goes out while the report is still being written, ahead of the notes from
    // ReportReading.
    if (!options.quiet && (around.omittedNodes > 0 || around.omittedEdges > 0)) {
        PrintError("the picture around " + graph.nodes[focus].name + " leaves out " +
                   std::to_string(around.omittedNodes) + " units and " +
                   std::to_string(around.omittedEdges) + " uses (at most " +
                   std::to_string(kNeighbourhoodMaxNodes) + " units and " +
                   std::to_string(kNeighbourhoodMaxEdges) + " uses are shown)");
    }
    return part;
}

Report WriteGraph(const Options& options, const UnitGraph& graph, std::optional<NodeId> focus,
                  OutputBuffer& out) {
    GraphReportOptions shown;
    if (focus) shown = FocusedPart(options, graph, *focus);
    // Set here as well because without a focus `shown` has not been through FocusedPart.
    shown.withExternals = options.withExternals;
    if (options.format == Format::Json) {
        WriteGraphJson(options.folder, graph, shown, out);
    } else if (options.format == Format::GraphMl) {
        WriteGraphMl(graph, shown, out);
    } else {
        WriteGraphDot(graph, shown, out);
    }
    return {};
}

// `projectUnused`: in project mode, the units the program never loads.
Report WriteAnswer(const Options& options, const UnitGraph& graph, NodeId from, NodeId to,
                   std::optional<NodeId> focus,
                   const std::optional<std::vector<NodeId>>& projectUnused, OutputBuffer& out) {
    const bool json = options.format == Format::Json;
    switch (options.command) {
        case Command::Cycles:
            return WriteCycles(options, graph, out);
        case Command::Unused: {
            // An engaged but empty list means a project with nothing unused. It must not fall back
            // to UnusedUnits, which is meant for graphs built from a folder.
            const std::vector<NodeId> unused = projectUnused ? *projectUnused : UnusedUnits(graph);
            if (json) {
                WriteUnusedJson(options.folder, graph, unused, out);
            } else {
                WriteUnusedText(graph, unused, out);
            }
            // Unused units and external names are plain answers, so the status stays at success
            // even when the list has entries, unlike with cycles.
            return {};
        }
        case Command::External: {
            const std::vector<ExternalName> external = ExternalNames(graph);
            if (json) {
                WriteExternalJson(options.folder, graph, external, out);
            } else {
                WriteExternalText(graph, external, out);
            }
            return {};
        }
        case Command::Why:
            return WriteWhy(options, graph, from, to, out);
        case Command::Graph:
            return WriteGraph(options, graph, focus, out);
        // These commands write nothing here. Naming them instead of using a default lets a
        // compiler warn when a new command is not handled.
        case Command::Tree:
        case Command::Check:
            break;
    }
    return {};
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A unit defined more than once, in one line: "warning: unit U is defined 3
// times; used: PATH; also: PATH, PATH", the other paths cut past a few.
std::string DuplicateGroup(const UnitGraph& graph, NodeId used, const std::vector<NodeId>& also) {
    constexpr std::size_t kPathsShown = 3;
    const std::size_t definitions = also.size() + 1;
    std::string line =
        "warning: unit " + graph.nodes[used].name + " is defined " +
        (definitions == 2 ? std::string("twice") : std::to_string(definitions) + " times") +
        "; used: " + graph.nodes[used].path + "; also: ";
    // Up to four other paths are shown in full, so the line does not end in "and 1 more". With
    // five, three are shown, followed by "and 2 more".
    const std::size_t shown = also.size() <= kPathsShown + 1 ? also.size() : kPathsShown;
    for (std::size_t i = 0; i < shown; ++i) {
        line.append(i > 0 ? ", " : "").append(graph.nodes[also[i]].path);
    }
    if (shown < also.size()) line.append(" and " + std::to_string(also.size() - shown) + " more");
    return line;
}

// The warnings with one line per unit defined more than once (at the place
// of its first duplicate); with --warnings=all every duplicate as found.
// Returns the line that counts them, empty when there is nothing to count.
std::string ReportWarnings(const Options& options, const UnitGraphAnalysis& analysis) {
    if (options.allWarnings) {
        for (const std::string& warning : analysis.warnings) PrintError(warning);
        return {};
    }
    // Keyed by the definition in use, with the duplicates in the order found. The flags mark which
    // entries of analysis.warnings belong to a duplicate, so the loop below can tell them from the
    // others.
    std::unordered_map<NodeId, std::vector<NodeId>> groups;
    std::vector<bool> isDuplicate(analysis.warnings.size(), false);
    for (const DuplicateUnit& duplicate : analysis.duplicates) {
        groups[duplicate.used].push_back(duplicate.duplicate);
        isDuplicate[duplicate.warning] = true;
    }
    // Taken before the loop, which empties `groups` as it prints.
    const std::size_t units = groups.size();
    std::size_t others = 0;
    std::size_t next = 0;  // into analysis.duplicates
    for (std::size_t i = 0; i < analysis.warnings.size(); ++i) {
        if (!isDuplicate[i]) {
            PrintError(analysis.warnings[i]);
            ++others;
            continue;
        }
        // Pairs the next flagged warning with the next duplicate. This holds as long as
        // analysis.duplicates is in the order of its warnings, with one warning for each
        // duplicate; otherwise a group would appear at the wrong place.
        const NodeId used = analysis.duplicates[next++].used;
        // The first duplicate of a unit prints the whole group and erases it, so later ones find
        // nothing and are passed over. For the warnings A, other, A, B the output is group A, the
        // other, group B, and the summary reads "3 warnings: 2 units defined more than once, 1
        // other".
        if (const auto group = groups.find(used); group != groups.end()) {
            PrintError(DuplicateGroup(analysis.graph, used, group->second));
            groups.erase(group);
        }
    }
    if (units + others == 0) return {};
    std::string summary = Counted(units + others, "warning", "warnings");
    if (units > 0) {
        summary += ": " + Counted(units, "unit", "units") + " defined more than once";
        if (others > 0) summary += ", " + Counted(others, "other", "others");
    }
    return summary;
}

// What the reading noticed, after the report: warnings, files that are no
// module, folders that could not be listed, and the warnings' counts.
// Folders that could not be listed are named also when quiet: they explain
// the status. Returns whether the analysis is incomplete.
bool ReportReading(const Options& options, const UnitGraphAnalysis& analysis) {
    // Stays empty when quiet, with --warnings=all, or when there was nothing to count; the check
    // near the end then prints no summary.
    std::string summary;
    if (!options.quiet) {
        summary = ReportWarnings(options, analysis);
        if (analysis.skippedFiles == 1) {
            PrintError("skipped 1 file that is no unit, program or library");
        } else if (analysis.skippedFiles > 1) {
            PrintError("skipped " + std::to_string(analysis.skippedFiles) +
                       " files that are no unit, program or library");
        }
    }
    for (const std::string& message : analysis.unlistedFolders) PrintError("warning: " + message);
    if (!options.quiet && analysis.unknownConditions > 0) {
        const bool taken = options.compiler.unknown == UnknownCondition::True;
        PrintError("note: " + std::to_string(analysis.unknownConditions) +
                   (analysis.unknownConditions == 1 ? " condition" : " conditions") +
                   " could not be evaluated and took the " + (taken ? "true" : "false") +
                   " branch (--unknown " + (taken ? "false" : "true") + " takes the other)");
    }
    // If files were skipped, the line above has already told why there are no modules, so this one
    // is left out.
    if (!options.quiet && analysis.graph.moduleCount == 0 && analysis.skippedFiles == 0) {
        PrintError("no Pascal sources below '" + options.folder + "'");
    }
    // Comes after the single notes so that a long list of warnings does not push the count out of
    // sight.
    if (!summary.empty()) PrintError(summary);
    return !analysis.unlistedFolders.empty();
}

}  // namespace

int RunGraphCommand(const Options& options, RunResults& results) {
    // Engaged just for "unused" on a main file; WriteAnswer reads that state to choose between
    // this list and UnusedUnits.
    std::optional<std::vector<NodeId>> projectUnused;
    if (IsMainFile(options.folder)) {
        const LoadedProgram program = LoadProgram(options);
        std::vector<LoadedModule> notLoaded;
        if (options.command == Command::Unused) {
            notLoaded = UnitsNotLoaded(program.check, program.folders, program.compiler);
            // Done even if `notLoaded` is empty, so that the list counts as present.
            projectUnused.emplace();
            for (std::size_t i = 0; i < notLoaded.size(); ++i) {
                // The ids assume that ProjectUnitGraph places the units of `notLoaded` right
                // behind the program's modules and in the same order: with 10 modules and 2 units
                // not loaded, they are 10 and 11. A change to that order has to be made here too.
                projectUnused->push_back(static_cast<NodeId>(program.check.modules.size() + i));
            }
        }
        results.graph = std::make_unique<UnitGraphAnalysis>(
            ProjectUnitGraph(program.check, program.scopeNames, notLoaded));
    } else {
        results.graph = std::make_unique<UnitGraphAnalysis>(AnalyzeUnitGraph(
            options.folder, {options.scopeNames, options.jobs, nullptr, &options.compiler}));
    }
    const UnitGraphAnalysis& analysis = *results.graph;
    const UnitGraph& graph = analysis.graph;

    // Placeholders for the other commands; WriteAnswer passes them on for "why" alone.
    NodeId from = 0;
    NodeId to = 0;
    if (options.command == Command::Why) {
        // The chain has to start at a module of the graph, while its goal may also be an external
        // name, hence the two different lookups.
        const std::optional<NodeId> start = graph.FindModule(options.from);
        const std::optional<NodeId> goal = graph.Resolve(options.to);
        if (!start || !goal) {
            // No report follows, so the notes are given before the throw; a folder that could not
            // be listed may explain why the name is unknown.
            ReportReading(options, analysis);
            throw EUsageError(!start ? "no module named '" + options.from + "' below '" +
                                           options.folder + "'"
                                     : "no unit or external name '" + options.to + "' below '" +
                                           options.folder + "'");
        }
        from = *start;
        to = *goal;
    }
    std::optional<NodeId> focus;
    if (!options.focus.empty()) {
        // A module of that name comes first; Resolve is asked when there is none, which lets the
        // focus be an external name.
        focus = graph.FindModule(options.focus);
        if (!focus) focus = graph.Resolve(options.focus);
        if (!focus) {
            ReportReading(options, analysis);
            throw EUsageError("no unit or external name '" + options.focus + "' below '" +
                              options.folder + "'");
        }
    }

    // Created after the names have been resolved, so a usage error leaves standard output without
    // a partial report.
    OutputBuffer out(stdout);
    const Report report = WriteAnswer(options, graph, from, to, focus, projectUnused, out);
    // Must come before the notes, so that they follow the report. It throws if the output was not
    // taken in full, and then neither notes nor status are produced.
    FinishReport(out);
    const bool incomplete = ReportReading(options, analysis);
    // A finding outranks an incomplete reading: cycles in a tree with an unlisted folder return 4,
    // not 3, though the warning on the folder has been printed.
    if (report.status == kExitFound) {
        if (!report.finding.empty()) PrintError(report.finding);
        return kExitFound;
    }
    return incomplete ? kExitIncomplete : kExitSuccess;
}

}  // namespace pasdeps::cli
