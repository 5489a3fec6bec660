/*
 * Prints the result tree depth first into an OutputBuffer: a unit, its two clause lists, then its
 * groups. WriteTreeReport passes the full index range to WriteTreeReportUnits, and every line ends
 * up in WriteLine. Nothing is carried from one unit to the next, so adjacent ranges written in
 * order to one buffer, such as [0, 3) and [3, 5), give the same bytes as [0, 5).
 */
#include "reports/TreeReport.h"

#include "analysis/CrossReferences.h"

namespace pasdeps::reports {

namespace {

constexpr std::string_view kOpenMark = " (open)";

constexpr std::string_view kIndent = "    ";  // two blanks per level, levels 0 to 2

void WriteLine(OutputBuffer& out, int level, std::string_view text, bool open) {
    // substr stops at the end of kIndent, so a level above 2 would still get four blanks; a deeper
    // tree needs a longer kIndent.
    out.Append(kIndent.substr(0, 2 * static_cast<std::size_t>(level)));
    out.Append(text);
    if (open) out.Append(kOpenMark);
    out.Append('\n');
}

void WriteNames(OutputBuffer& out, std::string_view heading, const TModuleList& names, bool open) {
    WriteLine(out, 1, heading, open);
    for (const auto& entry : names) WriteLine(out, 2, entry->Name, false);
}

}  // namespace

void WriteTreeReport(const TModuleList& modules, OutputBuffer& out) {
    WriteTreeReportUnits(modules, 0, static_cast<std::size_t>(modules.Count()), out);
}

void WriteTreeReportUnits(const TModuleList& modules, std::size_t first, std::size_t last,
                          OutputBuffer& out) {
    for (std::size_t i = first; i < last; ++i) {
        const TModule& module = *modules.Items(static_cast<int>(i));
        WriteLine(out, 0, module.Name, IsOpenedUnit(module));
        WriteNames(out, kInterfaceLabel, module.InterfaceUses, false);
        WriteNames(out, kImplementationLabel, module.ImplementationUses, false);
        for (const auto& group : module.Groups) {
            WriteNames(out, group->Caption(), *group, IsOpenedGroup(*group));
        }
    }
}

}  // namespace pasdeps::reports
