/*
 * Turns the result of a compile check into text lines or one JSON document, appended piece by
 * piece to the caller's buffer, which is not flushed here. Problems and modules keep the order in
 * which the check holds them, and the JSON takes its verdict from the first problem, so that order
 * matters.
 */
#include "reports/CheckReport.h"

#include <string>

#include "reports/JsonReport.h"

namespace pasdeps::reports {

// A check without problems writes nothing at all.
void WriteCheckText(const ProjectCheck& check, OutputBuffer& out) {
    for (const CheckProblem& problem : check.problems) {
        out.Append(problem.at.file);
        out.Append('(');
        out.Append(std::to_string(problem.at.line));
        out.Append(',');
        out.Append(std::to_string(problem.at.column));
        out.Append("): ");
        out.Append(problem.message);
        out.Append('\n');
    }
}

void WriteCheckJson(std::string_view main, std::string_view target, const ProjectCheck& check,
                    OutputBuffer& out) {
    out.Append("{\"main\":");
    AppendJsonString(main, out);
    out.Append(",\"target\":");
    AppendJsonString(target, out);
    out.Append(",\"verdict\":");
    AppendJsonString(check.problems.empty() ? std::string_view("compiles")
                                            : ProblemKindName(check.problems.front().kind),
                     out);
    out.Append(",\"problems\":[");
    bool first = true;
    for (const CheckProblem& problem : check.problems) {
        out.Append(first ? "\n{\"kind\":" : ",\n{\"kind\":");
        first = false;
        AppendJsonString(ProblemKindName(problem.kind), out);
        out.Append(",\"file\":");
        AppendJsonString(problem.at.file, out);
        out.Append(",\"line\":");
        out.Append(std::to_string(problem.at.line));
        out.Append(",\"column\":");
        out.Append(std::to_string(problem.at.column));
        out.Append(",\"message\":");
        AppendJsonString(problem.message, out);
        // These are bare strings, unlike the document's outer "units", whose entries are objects.
        out.Append(",\"units\":[");
        for (std::size_t i = 0; i < problem.units.size(); ++i) {
            if (i > 0) out.Append(',');
            AppendJsonString(problem.units[i], out);
        }
        out.Append("]}");
    }
    // `first` is still true only if no problem was written, which gives "problems":[] on one line;
    // otherwise the bracket gets a line of its own.
    out.Append(first ? "]" : "\n]");
    out.Append(",\"units\":[");
    // Reset for the second list, or its first entry would begin with a comma.
    first = true;
    for (const LoadedModule& module : check.modules) {
        out.Append(first ? "\n{\"name\":" : ",\n{\"name\":");
        first = false;
        AppendJsonString(module.name, out);
        out.Append(",\"path\":");
        AppendJsonString(module.path, out);
        out.Append('}');
    }
    out.Append(first ? "]}\n" : "\n]}\n");
}

}  // namespace pasdeps::reports
