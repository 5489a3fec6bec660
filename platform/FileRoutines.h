#pragma once

#include <string>
#include <string_view>

namespace pasdeps {

inline constexpr char kPathDelimiter = '/';

// True when `path` exists and is a folder (links followed). Empty is no folder.
bool DirectoryExists(const std::string& path);

// True when `path` exists and is not a folder (links followed).
bool FileExists(const std::string& path);

// True when a new file can be made in the folder: it exists, its mode has a
// write bit, and the process may write there, which access(2) also denies on
// a read-only file system, as root too. A folder whose mode has no write bit
// counts as read-only even for root, as it does for the INI writer.
bool DirectoryIsWritable(const std::string& path);

// Creates the folder and every missing parent. Returns false when it cannot,
// and for an empty path.
bool ForceDirectories(const std::string& path);

// Appends the path delimiter unless the text already ends with one.
std::string IncludeTrailingPathDelimiter(std::string_view path);

// The part of the last path component from its last "." on, dot included;
// empty when that component has no ".".
std::string_view ExtractFileExt(std::string_view path);

// The last path component.
std::string_view ExtractFileName(std::string_view path);

// Everything before the last delimiter; the root keeps its delimiter ("/x" gives
// "/"), and a path without a delimiter gives an empty text.
std::string ExtractFileDir(std::string_view path);

// The full path of the running executable (its real path, links resolved).
std::string ExecutablePath();

}  // namespace pasdeps
