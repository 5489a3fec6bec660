#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/LiveObjects.h"
#include "ui/window/ErrorDisplay.h"

namespace pasdeps {

// Whether the program shows the report of objects still alive at its end.
// The main window switches it on when it is created.
inline bool ReportMemoryLeaksOnShutdown = false;

inline constexpr const char* kLeakReportTitle = "Unexpected Memory Leak";

// Each counted kind with its name, size and number of live objects.
using LiveCounts = std::vector<live::KindCount>;

LiveCounts CurrentLiveCounts();

// The report's text for the given counts, or none when no object remains.
// Objects are grouped by size class the way a heap reports small blocks: one
// line per class with its range in bytes, then each kind and its count.
std::optional<QString> LeakReportText(const LiveCounts& counts);

// At the program's end, after everything has been released: when the report
// is switched on and objects remain, shows the box (error icon, OK, modal for
// the whole application) and writes the same text to standard error.
void ReportLeaksAtExit(const ShowMessageBoxFn& showMessageBox);

}  // namespace pasdeps
