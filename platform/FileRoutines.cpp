/*
 * Answers questions about paths, partly by asking the system and partly from the text alone. The
 * Extract functions work on the text and do not touch the disk, while the checks call stat afresh
 * each time. Failures come back as false or an empty text, not as an error raised here.
 */
#include "platform/FileRoutines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace pasdeps {

bool DirectoryExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool FileExists(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool DirectoryIsWritable(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    const bool hasWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    // Making an entry in a folder takes search permission as well as write permission, hence X_OK.
    return hasWriteBit && ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool ForceDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    const std::string parent = ExtractFileDir(path);
    // Parents come first: "/a/b" asks for "/a", whose parent "/" exists and ends the recursion. A
    // relative "a" has an empty parent and goes straight to mkdir.
    if (!parent.empty() && parent != path && !ForceDirectories(parent)) return false;
    // The folder may have appeared since the check above: another process made it, or `path` ends
    // in a delimiter ("a/b/") and the step for its parent "a/b" made it.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(path));
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string result(path);
    if (result.empty() || result.back() != kPathDelimiter) result.push_back(kPathDelimiter);
    return result;
}

std::string_view ExtractFileName(std::string_view path) {
    const std::size_t slash = path.rfind(kPathDelimiter);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtractFileExt(std::string_view path) {
    const std::string_view name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    // "a.tar.gz" gives ".gz", and ".profile" gives the whole name. The result is a view into the
    // caller's text.
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

std::string ExtractFileDir(std::string_view path) {
    const std::size_t slash = path.rfind(kPathDelimiter);
    if (slash == std::string_view::npos) return {};
    if (slash == 0) return std::string(1, kPathDelimiter);
    return std::string(path.substr(0, slash));
}

std::string ExecutablePath() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        // readlink cuts a long path without an error and adds no terminator, so only a length
        // below the buffer size proves the path is whole.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace pasdeps
