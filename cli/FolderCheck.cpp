/*
 * Asks the file system once what a path is and turns the answer into an error text, with the empty
 * string standing for a usable folder.
 */
#include "cli/FolderCheck.h"

#include <filesystem>
#include <system_error>

namespace pasdeps::cli {

std::string FolderProblem(const std::string& folder) {
    const std::string quoted = "'" + folder + "'";
    if (folder.empty()) return "'' is no folder name";
    std::error_code error;
    // The overload with an error code reports failure through the status type instead of throwing.
    // A link whose target is gone counts as not found.
    const auto status = std::filesystem::status(folder, error);
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            return {};
        case std::filesystem::file_type::not_found:
            return quoted + " does not exist";
        case std::filesystem::file_type::regular:
            return quoted + " is a file, not a folder";
        case std::filesystem::file_type::none:  // the status itself could not be read
            return quoted + " cannot be examined: " + error.message();
        default:
            return quoted + " is not a folder";
    }
}

}  // namespace pasdeps::cli
