#include <optional>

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
    return {cycles.empty() ? kExitSuccess : kExitFound, {}};
}

Report WriteWhy(const Options& options, const UnitGraph& graph, NodeId from, NodeId to,
                OutputBuffer& out) {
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

Report WriteGraph(const Options& options, const UnitGraph& graph, OutputBuffer& out) {
    const GraphReportOptions shown{options.withExternals};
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
                   const std::optional<std::vector<NodeId>>& projectUnused, OutputBuffer& out) {
    const bool json = options.format == Format::Json;
    switch (options.command) {
        case Command::Cycles:
            return WriteCycles(options, graph, out);
        case Command::Unused: {
            const std::vector<NodeId> unused = projectUnused ? *projectUnused : UnusedUnits(graph);
            if (json) {
                WriteUnusedJson(options.folder, graph, unused, out);
            } else {
                WriteUnusedText(graph, unused, out);
            }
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
            return WriteGraph(options, graph, out);
        case Command::Tree:
        case Command::Check:
            break;
    }
    return {};
}

// What the reading noticed, after the report: warnings, files that are no
// module, folders that could not be listed. Returns whether the analysis is
// incomplete.
bool ReportReading(const Options& options, const UnitGraphAnalysis& analysis) {
    for (const std::string& warning : analysis.warnings) PrintError(warning);
    if (analysis.skippedFiles == 1) {
        PrintError("skipped 1 file that is no unit, program or library");
    } else if (analysis.skippedFiles > 1) {
        PrintError("skipped " + std::to_string(analysis.skippedFiles) +
                   " files that are no unit, program or library");
    }
    for (const std::string& message : analysis.unlistedFolders) PrintError("warning: " + message);
    if (analysis.unknownConditions > 0) {
        const bool taken = options.compiler.unknown == UnknownCondition::True;
        PrintError("note: " + std::to_string(analysis.unknownConditions) +
                   (analysis.unknownConditions == 1 ? " condition" : " conditions") +
                   " could not be evaluated and took the " + (taken ? "true" : "false") +
                   " branch (--unknown " + (taken ? "false" : "true") + " takes the other)");
    }
    if (analysis.graph.moduleCount == 0 && analysis.skippedFiles == 0) {
        PrintError("no Pascal sources below '" + options.folder + "'");
    }
    return !analysis.unlistedFolders.empty();
}

}  // namespace

int RunGraphCommand(const Options& options, RunResults& results) {
    std::optional<std::vector<NodeId>> projectUnused;
    if (IsMainFile(options.folder)) {
        const ProjectCheck program = LoadProgram(options);
        std::vector<LoadedModule> notLoaded;
        if (options.command == Command::Unused) {
            notLoaded = UnitsNotLoaded(program, ProgramFolders(options));
            projectUnused.emplace();
            for (std::size_t i = 0; i < notLoaded.size(); ++i) {
                projectUnused->push_back(static_cast<NodeId>(program.modules.size() + i));
            }
        }
        results.graph = std::make_unique<UnitGraphAnalysis>(
            ProjectUnitGraph(program, options.scopeNames, notLoaded));
    } else {
        results.graph = std::make_unique<UnitGraphAnalysis>(AnalyzeUnitGraph(
            options.folder, {options.scopeNames, options.jobs, nullptr, &options.compiler}));
    }
    const UnitGraphAnalysis& analysis = *results.graph;
    const UnitGraph& graph = analysis.graph;

    NodeId from = 0;
    NodeId to = 0;
    if (options.command == Command::Why) {
        const std::optional<NodeId> start = graph.FindModule(options.from);
        const std::optional<NodeId> goal = graph.Resolve(options.to);
        if (!start || !goal) {
            ReportReading(options, analysis);
            throw EUsageError(!start ? "no module named '" + options.from + "' below '" +
                                           options.folder + "'"
                                     : "no unit or external name '" + options.to + "' below '" +
                                           options.folder + "'");
        }
        from = *start;
        to = *goal;
    }

    OutputBuffer out(stdout);
    const Report report = WriteAnswer(options, graph, from, to, projectUnused, out);
    FinishReport(out);
    const bool incomplete = ReportReading(options, analysis);
    if (report.status == kExitFound) {
        if (!report.finding.empty()) PrintError(report.finding);
        return kExitFound;
    }
    return incomplete ? kExitIncomplete : kExitSuccess;
}

}  // namespace pasdeps::cli
