#include "cli/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace pasdeps::cli;
    const ParsedArguments parsed = ParseArguments({argv + 1, static_cast<std::size_t>(argc - 1)});
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "pasdeps-cli: %s\nTry 'pasdeps-cli --help'.\n", parsed.error.c_str());
        return kExitUsage;
    }
    return Run(parsed.options);
}
