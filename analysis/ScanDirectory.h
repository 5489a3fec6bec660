#pragma once

#include "platform/StringList.h"

#include <string>

namespace pasdeps {

// Appends to `result` the paths of the entries of `folder` that pass both
// filters, and with `recursive` those of every folder below it, depth first:
// a subfolder's contents come before the subfolder's own entry. An empty filter
// passes everything; `extension` is compared with the dot ("."), exactly.
// Links to folders are not entered. A folder that does not exist or cannot be
// listed contributes nothing; the scan raises no error of its own.
void ScanDirectory(const std::string& folder, bool recursive, TStringList* result,
                   const std::string& extension, const std::string& name);

}  // namespace pasdeps
