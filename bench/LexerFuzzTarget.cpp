// One fuzzing input through the lexer and the module reader: any bytes must
// be read without a crash, a hang or a read past a buffer, with the same
// result wherever the lexer's chunks happen to end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/ModuleSource.h"

namespace {

using namespace pasdeps;

std::string Describe(const ModuleSource& module) {
    std::string text = module.kind ? std::string(KindName(*module.kind)) + ' ' + module.name : "-";
    for (const UsesEntry& entry : module.uses) text += ' ' + entry.name;
    for (const ClauseError& error : module.clauseErrors)
        text += '!' + std::to_string(error.line) + error.token;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    PascalLexer lexer;

    MemoryByteSource whole(bytes);
    const std::string read = Describe(ReadModuleSource(whole, lexer));

    // Every token to the end, which the reader alone may not reach.
    MemoryByteSource again(bytes);
    lexer.Open(again);
    Token token;
    std::size_t line = 1;
    do {
        lexer.Next(token);
        if (token.line < line) std::abort();  // lines never go back
        line = token.line;
    } while (token.kind != TokenKind::End);

    // The same bytes after blanks that move the chunk's end into them (a
    // leading byte-order mark would no longer be at the start, so skip those).
    if (!bytes.starts_with("\xEF\xBB\xBF")) {
        const std::size_t shift = 1 + size % 64;
        const std::string moved =
            std::string(PascalLexer::kChunkSize - shift, ' ') + std::string(bytes);
        MemoryByteSource shifted(moved);
        if (Describe(ReadModuleSource(shifted, lexer)) != read) std::abort();
    }
    return 0;
}
