/*
 * Builds the message texts of the two error types and turns errno values into text they can carry.
 */
#include "platform/Errors.h"

#include <cstring>

namespace pasdeps {

EListError::EListError(int index)
    : EPlatformError("List index out of bounds (" + std::to_string(index) + ")") {}

EFOpenError::EFOpenError(const std::string& path, const std::string& reason)
    : EPlatformError("Cannot open file \"" + path + "\". " + reason) {}

std::string SystemErrorText(int errorNumber) {
    std::string text = std::strerror(errorNumber);
    while (!text.empty()) {
        // Unsigned, so that a byte of 0x80 or more in a translated message is not taken for a
        // control character.
        const unsigned char last = static_cast<unsigned char>(text.back());
        if (last > ' ' && last != '.') break;
        text.pop_back();
    }
    return text;
}

}  // namespace pasdeps
