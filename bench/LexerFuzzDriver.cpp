// A plain driver for the lexer's fuzzing target where no libFuzzer is at
// hand: random bytes and mutations of small Pascal sources, for a given time.
// Prints how many inputs it ran. A third argument names a folder whose files
// are seeds too (the preprocessor's target takes its own).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> kSeeds = {
    "unit A;\ninterface\nuses B, C.D in 'c.pas';\nimplementation\nuses E;\nend.\n",
    "program P(input, output) platform;\nuses {$IFDEF X} A, {$ENDIF} B (* c *), // d\n E;\n",
    "library L; uses A in 'a''b.pas', B;",
    "unit U; interface type IFoo = interface end; implementation uses &Type;",
    "\xEF\xBB\xBFunit V; {$mode objfpc} interface uses ; (*) *) '",
    // Conditional groups: branches over clauses and sections, nested, cut
    // names, stray and Mac directives, groups left open at the end.
    "program Q; uses {$ifdef X} A {$else} B {$endif}, C{$IFDEF Y}.D{$ENDIF};",
    "unit W; interface {$IFDEF K} uses KOL; {$ELSE} implementation uses SysUtils; {$ENDIF}\n"
    "uses {$IF A} X; {$ELSEIF B} Y, {$IFNDEF C} Z, {$IFEND} {$ENDIF} const implementation",
    "unit M; interface uses A (*$IFOPT R+*), B (*$ENDIF*) {$ENDIF} {$ELSE} {$IFC X} C; {$IFDEF",
};

// Byte-level changes: flip, insert, delete, duplicate a piece, splice a seed.
std::string Mutate(std::string text, std::mt19937_64& random) {
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i) {
        const std::size_t at = text.empty() ? 0 : random() % text.size();
        switch (random() % 5) {
            case 0:
                if (!text.empty()) text[at] = static_cast<char>(random());
                break;
            case 1:
                text.insert(at, 1, "{}()*/'.,;& \r\n\0iu$"[random() % 19]);
                break;
            case 2:
                if (!text.empty()) text.erase(at, 1 + random() % 4);
                break;
            case 3:
                text.insert(at, text.substr(at, random() % 32));
                break;
            default:
                text.insert(at, kSeeds[random() % kSeeds.size()]);
                break;
        }
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    if (argc > 3) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[3])) {
            std::ifstream in(entry.path(), std::ios::binary);
            kSeeds.emplace_back(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
        }
    }
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::size_t runs = 0;
    while (std::chrono::steady_clock::now() < stop) {
        std::string input;
        if (random() % 4 == 0) {
            input.resize(random() % 40000);
            for (char& c : input) c = static_cast<char>(random());
        } else {
            input = Mutate(kSeeds[random() % kSeeds.size()], random);
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
        ++runs;
    }
    std::printf("plain driver: %zu inputs in %.0f s\n", runs, seconds);
    return 0;
}
