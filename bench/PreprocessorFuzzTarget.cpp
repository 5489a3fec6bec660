// One fuzzing input through the compiler's reading: the preprocessor with a
// target, its include files, and the lexer and module reader on what it
// yields. Any bytes must be read without a crash, a hang or a read past a
// buffer; the text must not depend on how it is asked for; every byte it lets
// through must be the byte of the file and place it maps back to.
//
// The input holds up to four files, split at the byte 0x01: "m.pp" (the
// module), "a.inc", "inc/b.inc" and "inc/m.pp"; its first byte picks the
// target and the settings (macros, the branch of what cannot be evaluated,
// "inc" as include path).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/CompilerSymbols.h"
#include "analysis/CompilerTargets.h"
#include "analysis/IncludeSearch.h"
#include "analysis/ModuleSource.h"
#include "analysis/Preprocessor.h"

namespace {

using namespace pasdeps;

class MemoryFiles : public SourceFileReader {
public:
    std::map<std::string, std::string> files;

    std::optional<std::string> TryRead(const std::string& path) override {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
};

// The whole text, asked for `chunk` bytes at a time.
std::string ReadAll(Preprocessor& preprocessor, const std::string& path, std::size_t chunk) {
    preprocessor.Open(path);
    std::string text;
    std::string buffer(chunk, '\0');
    for (std::size_t got; (got = preprocessor.Read(buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), got);
    return text;
}

// Where each line of `bytes` starts, line breaks counted as the reading counts
// them: "\r\n" and "\n\r" are one break, a lone "\r" or "\n" another.
std::vector<std::size_t> LineStarts(std::string_view bytes) {
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        if (i + 1 < bytes.size() && (bytes[i + 1] == '\r' || bytes[i + 1] == '\n') &&
            bytes[i + 1] != c)
            ++i;
        starts.push_back(i + 1);
    }
    return starts;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    static const char* const kNames[] = {"m.pp", "a.inc", "inc/b.inc", "inc/m.pp"};
    MemoryFiles files;
    for (const char* name : kNames) {
        const std::size_t end = std::min(rest.find('\x01'), rest.size());
        files.files[name] = std::string(rest.substr(0, end));
        if (end == rest.size()) break;
        rest.remove_prefix(end + 1);
    }

    CompilerSettings settings;
    const auto targets = AllTargets();
    settings.target = targets[choice % targets.size()];
    settings.macros = (choice & 0x08) != 0;
    settings.unknown = (choice & 0x10) != 0 ? UnknownCondition::True : UnknownCondition::False;
    if ((choice & 0x20) != 0) settings.includePaths.push_back("inc");
    if ((choice & 0x40) != 0) settings.symbols.push_back({"X", std::string("7"), true});
    const SymbolTable start = StartingSymbols(settings);
    Preprocessor preprocessor(settings, start, files);

    // The same text however it is asked for.
    const std::string whole = ReadAll(preprocessor, "m.pp", 1 << 16);
    if (ReadAll(preprocessor, "m.pp", 1 + size % 13) != whole) std::abort();

    // Every byte let through is the byte of the place it maps back to.
    std::vector<std::vector<std::size_t>> lines(preprocessor.FileCount());
    for (std::size_t offset = 0; offset < whole.size(); ++offset) {
        if (Blank(whole[offset])) continue;
        const SourcePosition where = preprocessor.PositionOf(offset);
        if (where.file >= preprocessor.FileCount() || where.line == 0 || where.column == 0)
            std::abort();
        const std::string& bytes = files.files[preprocessor.FilePath(where.file)];
        // A byte-order mark makes the first line's columns uncertain.
        if (where.line == 1 && std::string_view(bytes).starts_with("\xEF\xBB\xBF")) continue;
        if (lines[where.file].empty()) lines[where.file] = LineStarts(bytes);
        const std::vector<std::size_t>& starts = lines[where.file];
        if (where.line > starts.size()) std::abort();
        const std::size_t at = starts[where.line - 1] + where.column - 1;
        if (at >= bytes.size() || bytes[at] != whole[offset]) std::abort();
    }
    for (const IncludeProblem& problem : preprocessor.IncludeProblems()) {
        if (problem.where.file >= preprocessor.FileCount() || problem.offset > whole.size())
            std::abort();
    }

    // The lexer and the module reader on the preprocessor's text.
    PascalLexer lexer;
    preprocessor.Open("m.pp");
    const ModuleSource module = ReadModuleSource(preprocessor, lexer);
    for (const UsesEntry& entry : module.uses) {
        if (entry.name.empty()) std::abort();
    }
    return 0;
}
