#pragma once

#include <string>
#include <vector>

#include "platform/Errors.h"

namespace pasdeps {

// A write to an INI file that failed: "Unable to write to %s".
class EIniFileError : public EPlatformError {
public:
    explicit EIniFileError(const std::string& path);
    EIniFileError(const std::string& path, const std::string& reason);
};

// Access to one INI file through profile functions: every call reads the
// file anew, and every write rewrites it whole. Opening reads nothing.
//
// Reading:
// - Lines end at LF or CR LF. A line whose first non-blank character is ";"
//   is a comment. "[name]" starts a section; a line with "=" is a key, the
//   name before the first "=", the value after it; other lines are ignored.
// - Section and key names match without regard to ASCII case. Blanks (space,
//   tab) around names and values are dropped, and then a value enclosed in a
//   matching pair of double or single quotes loses them.
// - Of sections or keys that occur twice, the first counts.
// - No length limits: long names and values are read whole.
// - A file that is missing or cannot be read reads as empty.
//
// Writing:
// - Replaces the first line of the key in the first section of that name
//   (keeping the key name as the file spells it), or adds the key after the
//   last non-blank line of the section, or adds the section and the key at the
//   end of the file; a missing file is created. New and replaced lines end in
//   CR LF; every other byte of the file stays as it was.
// - A value that reading would change (blanks at either end, or a matching
//   pair of quotes around it) is written inside double quotes, so that it
//   reads back exactly as it was written.
// - Atomic: the new content goes to a temporary file in the same folder,
//   which then replaces the file and takes over its permissions. A failed
//   write leaves the file as it was.
// - A file whose mode has no write bit, or a folder whose mode has none, is
//   not written even where the process could (as root): the write fails.
class TIniFile {
public:
    explicit TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

    const std::string& FileName() const noexcept { return fileName_; }

    // The key names of the section, in file order, as the file spells them.
    std::vector<std::string> ReadSection(const std::string& section) const;

    // True when the section lists the key (case-insensitive).
    bool ValueExists(const std::string& section, const std::string& ident) const;

    // The key's value, or `defaultValue` when the key is absent.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const;

    // Raises EIniFileError when the file cannot be written, and for a name or
    // value that could not be read back (a line break, an empty or blank-edged
    // name, "=" in a key name, "]" in a section name).
    void WriteString(const std::string& section, const std::string& ident,
                     const std::string& value);

private:
    std::string fileName_;
};

}  // namespace pasdeps
