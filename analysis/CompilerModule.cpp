#include "analysis/CompilerModule.h"

#include <algorithm>

#include "analysis/PascalLexer.h"
#include "platform/ByteSource.h"

namespace pasdeps {

namespace {

// Offsets of a text to lines and columns; CR, LF and CR LF each end a line.
class LineTable {
public:
    LineTable(std::string file, const std::string& text) : file_(std::move(file)) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' ||
                (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
                starts_.push_back(i + 1);
            }
        }
    }

    SourcePlace Place(std::size_t offset) const {
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
        const std::size_t line = static_cast<std::size_t>(next - starts_.begin());
        return {file_, line, offset - starts_[line - 1] + 1};
    }

private:
    std::string file_;
    std::vector<std::size_t> starts_;
};

class ModuleReader {
public:
    ModuleReader(PascalLexer& lexer, const LineTable& lines, CompilerModule& module)
        : lexer_(lexer), lines_(lines), module_(module) {}

    void Read() {
        Next();
        if (token_.Is("unit") || token_.Is("program") || token_.Is("library")) {
            module_.kind = token_.Is("unit")      ? ModuleKind::Unit
                           : token_.Is("program") ? ModuleKind::Program
                                                  : ModuleKind::Library;
            module_.hasHeader = true;
            Next();
            if (token_.kind != TokenKind::Identifier) return;
            module_.name = DottedName();
            while (!token_.IsSymbol(';')) {
                if (token_.kind == TokenKind::End) return;
                Next();
            }
            Next();
        }
        if (module_.kind != ModuleKind::Unit) {
            if (token_.Is("uses")) Clause(UsesSection::Program);
            return;
        }
        if (!token_.Is("interface")) {
            if (!token_.Is("implementation") && lexer_.SkipToKeyword({"interface"}) != 0) return;
            if (!token_.Is("implementation")) Next();
        } else {
            Next();
        }
        if (token_.Is("uses")) {
            if (!Clause(UsesSection::Interface)) return;
            Next();
        }
        if (!token_.Is("implementation") && lexer_.SkipToKeyword({"implementation"}) != 0) return;
        Next();
        if (token_.Is("uses")) Clause(UsesSection::Implementation);
    }

private:
    void Next() { lexer_.Next(token_); }

    std::string DottedName() {
        std::string name = token_.text;
        for (;;) {
            Next();
            if (!token_.IsSymbol('.')) return name;
            Next();
            if (token_.kind != TokenKind::Identifier) return name;
            name += '.';
            name += token_.text;
        }
    }

    // After "uses": the entries up to ";". False when the clause breaks off.
    bool Clause(UsesSection section) {
        ModuleClause clause;
        clause.section = section;
        clause.offset = token_.offset;
        bool complete = false;
        for (;;) {
            Next();
            if (token_.kind != TokenKind::Identifier) break;
            ClauseEntry entry;
            entry.at = lines_.Place(token_.offset);
            entry.name = DottedName();
            if (token_.Is("in")) {
                Next();
                if (token_.kind != TokenKind::String) break;
                const std::string& quoted = token_.text;
                entry.inFile = quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : "";
                Next();
            }
            entry.after = lines_.Place(token_.offset);
            clause.entries.push_back(std::move(entry));
            if (token_.IsSymbol(';')) {
                complete = true;
                break;
            }
            if (!token_.IsSymbol(',')) break;
        }
        module_.clauses.push_back(std::move(clause));
        return complete;
    }

    PascalLexer& lexer_;
    const LineTable& lines_;
    CompilerModule& module_;
    Token token_;
};

std::string ReadWholeFile(const std::string& path) {
    FileByteSource file(path);
    std::string text;
    std::size_t used = 0;
    for (;;) {
        text.resize(used + 64 * 1024);
        const std::size_t got = file.Read(text.data() + used, text.size() - used);
        if (got == 0) break;
        used += got;
    }
    text.resize(used);
    return text;
}

}  // namespace

CompilerModule ReadCompilerModule(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    const LineTable lines(path, text);
    MemoryByteSource source(text, path);
    PascalLexer lexer;
    lexer.Open(source);
    CompilerModule module;
    ModuleReader(lexer, lines, module).Read();
    return module;
}

}  // namespace pasdeps
