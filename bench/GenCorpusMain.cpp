// pasdeps-gencorpus: writes a reproducible folder of generated Pascal units
// for the benchmarks.
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "bench/CorpusModel.h"
#include "bench/UnitSourceWriter.h"

namespace {

// Printed to stdout for --help and to stderr for arguments that are refused.
constexpr const char* kUsage =
    "usage: pasdeps-gencorpus OUTPUT-FOLDER UNITS NAMES-PER-CLAUSE SEED [full|small]\n"
    "                         [words|numbered]\n"
    "Writes UNITS generated units below OUTPUT-FOLDER, each naming NAMES-PER-CLAUSE\n"
    "units in each of its two uses clauses. The same arguments give the same files.\n"
    "full (the default): about 6 KB a unit, a licence header, declarations between\n"
    "the clauses and a body after them; small: about 4 KB a unit, both clauses at\n"
    "the top and filler after them.\n"
    "words (the default): names such as OrderStore17; numbered: Unit00001, Unit00002...\n";

// Accepts the text only if all of it is one number that fits T. "12x" stops at the "x", so end
// falls short of the text's end; an empty text, a leading "+" or an overflow is refused too.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    pasdeps::bench::CorpusParameters parameters;
    pasdeps::bench::UnitLayout layout = pasdeps::bench::UnitLayout::Full;
    // Both optional arguments are looked up only when argc shows they are there, since this runs
    // before the argument count is checked.
    const std::string_view layoutName = argc >= 6 ? argv[5] : "full";
    const std::string_view naming = argc >= 7 ? argv[6] : "words";
    if (layoutName == "small") {
        layout = pasdeps::bench::UnitLayout::Small;
    } else if (layoutName != "full") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (naming == "numbered") {
        parameters.naming = pasdeps::bench::UnitNaming::Numbered;
    } else if (naming != "words") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The count is tested first, so the short circuit keeps argv[2] to argv[4] from being read
    // when they are missing.
    if (argc < 5 || argc > 7 || !ParseNumber(argv[2], parameters.unitCount) ||
        !ParseNumber(argv[3], parameters.namesPerClause) ||
        !ParseNumber(argv[4], parameters.seed)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    try {
        const std::filesystem::path root(argv[1]);
        // Files from an earlier run would mix with the new ones, so only an absent or empty folder
        // is accepted. The test sits inside the try because these filesystem calls can throw.
        if (std::filesystem::exists(root) && !std::filesystem::is_empty(root)) {
            std::fprintf(stderr, "pasdeps-gencorpus: %s exists and is not empty\n", argv[1]);
            return 2;
        }
        const auto units = pasdeps::bench::GenerateCorpusModel(parameters);
        pasdeps::bench::WriteCorpus(root, units, parameters.seed, layout);
    } catch (const std::exception& error) {
        // Exit code 1 means the generation or writing failed; 2 means the arguments or the folder
        // were refused.
        std::fprintf(stderr, "pasdeps-gencorpus: %s\n", error.what());
        return 1;
    }
    return 0;
}
