#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/StringList.h"

namespace pasdeps {

// Appends to `result` the paths of the entries of `folder` that pass both
// filters, and with `recursive` those of every folder below it, depth first:
// a subfolder's contents come before the subfolder's own entry. An empty filter
// passes everything; `extension` is compared with the dot ("."), exactly.
// Links to folders are not entered. A folder that does not exist contributes
// nothing. A folder below it that cannot be listed contributes what could be
// read of it, and when `unlisted` is given, a message for it is added there
// ("Cannot list folder "%s". %s"). The scan raises no error of its own.
void ScanDirectory(const std::string& folder, bool recursive, TStringList* result,
                   const std::string& extension, const std::string& name,
                   TStringList* unlisted = nullptr);

// The same, handing each path to `found` as soon as it is known.
using FoundPath = std::function<void(std::string path)>;
void ScanDirectory(const std::string& folder, bool recursive, const FoundPath& found,
                   const std::string& extension, const std::string& name,
                   TStringList* unlisted = nullptr);

// The same with any test of an entry's name (file or folder, without its
// folder) instead of the exact extension and name.
using NameFilter = std::function<bool(std::string_view entryName)>;
void ScanDirectory(const std::string& folder, bool recursive, const FoundPath& found,
                   const NameFilter& passes, TStringList* unlisted = nullptr);

}  // namespace pasdeps
