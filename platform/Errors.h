#pragma once

#include <stdexcept>
#include <string>

namespace pasdeps {

// Base of every error the program raises itself; the front ends catch it once
// and show its message.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An index outside 0 .. Count - 1 of an owning list.
class EListError : public EPlatformError {
public:
    explicit EListError(int index);
};

// A source file that could not be opened or read: "Cannot open file "%s". %s".
class EFOpenError : public EPlatformError {
public:
    EFOpenError(const std::string& path, const std::string& reason);
};

// Formats an errno value the way the error messages show it: the system's
// text with trailing blanks, control characters and full stops removed.
std::string SystemErrorText(int errorNumber);

}  // namespace pasdeps
