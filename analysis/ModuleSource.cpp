#include "analysis/ModuleSource.h"

namespace pasdeps {

namespace {

constexpr std::size_t kLongestTokenShown = 80;

std::optional<ModuleKind> HeaderKind(const Token& token) {
    if (token.Is("unit")) return ModuleKind::Unit;
    if (token.Is("program")) return ModuleKind::Program;
    if (token.Is("library")) return ModuleKind::Library;
    return std::nullopt;
}

// Reads a dotted name whose first part is `token`; leaves in `token` the token
// after it. Returns false when a "." is followed by no identifier (`token` is
// then what followed the dot).
bool ReadDottedName(PascalLexer& lexer, Token& token, std::string& name) {
    name = token.text;
    for (;;) {
        lexer.Next(token);
        if (!token.IsSymbol('.')) return true;
        lexer.Next(token);
        if (token.kind != TokenKind::Identifier) return false;
        name += '.';
        name += token.text;
    }
}

class ClauseReader {
public:
    ClauseReader(PascalLexer& lexer, ModuleSource& module) : lexer_(lexer), module_(module) {}

    // Reads the entries after "uses" up to ";". Returns false on a grammar
    // error, which is then recorded in the module; the entries read so far stay.
    bool Read(UsesSection section) {
        std::string name;
        for (;;) {
            lexer_.Next(token_);
            if (token_.kind != TokenKind::Identifier) return Fail();
            if (!ReadDottedName(lexer_, token_, name)) return Fail();
            module_.uses.push_back({name, section});
            if (token_.Is("in")) {
                lexer_.Next(token_);
                if (token_.kind != TokenKind::String) return Fail();
                lexer_.Next(token_);
            }
            if (token_.IsSymbol(';')) return true;
            if (!token_.IsSymbol(',')) return Fail();
        }
    }

    Token& token() { return token_; }

private:
    bool Fail() {
        ClauseError error;
        error.line = token_.line;
        error.offset = token_.offset;
        error.atEnd = token_.kind == TokenKind::End;
        error.token = std::move(token_.text);
        module_.clauseError = std::move(error);
        return false;
    }

    PascalLexer& lexer_;
    ModuleSource& module_;
    Token token_;
};

// After a unit's header: the interface clause, then the implementation clause.
void ReadUnitClauses(PascalLexer& lexer, ClauseReader& clauses) {
    Token& token = clauses.token();
    int found = lexer.SkipToKeyword({"interface", "implementation"});
    if (found == 0) {
        lexer.Next(token);
        if (token.Is("uses")) {
            if (!clauses.Read(UsesSection::Interface)) return;
            found = lexer.SkipToKeyword({"implementation"}) == 0 ? 1 : -1;
        } else if (token.Is("implementation")) {
            found = 1;
        } else {
            found = lexer.SkipToKeyword({"implementation"}) == 0 ? 1 : -1;
        }
    }
    if (found != 1) return;
    lexer.Next(token);
    if (token.Is("uses")) clauses.Read(UsesSection::Implementation);
}

}  // namespace

ModuleSource ReadModuleSource(PascalLexer& lexer) {
    ModuleSource module;
    Token token;
    lexer.Next(token);
    const std::optional<ModuleKind> kind = HeaderKind(token);
    if (!kind) return module;
    lexer.Next(token);
    if (token.kind != TokenKind::Identifier) return module;
    module.kind = kind;
    ReadDottedName(lexer, token, module.name);
    // Parameter lists and hints such as "platform" or "deprecated 'text'" may
    // stand before the header's ";".
    while (!token.IsSymbol(';')) {
        if (token.kind == TokenKind::End) return module;
        lexer.Next(token);
    }
    ClauseReader clauses(lexer, module);
    if (*kind == ModuleKind::Unit) {
        ReadUnitClauses(lexer, clauses);
    } else {
        lexer.Next(clauses.token());
        if (clauses.token().Is("uses")) clauses.Read(UsesSection::Program);
    }
    return module;
}

ModuleSource ReadModuleSource(ByteSource& source, PascalLexer& lexer) {
    lexer.Open(source);
    return ReadModuleSource(lexer);
}

std::string ClauseWarning(const std::string& path, const ClauseError& error) {
    const std::string& file = error.file.empty() ? path : error.file;
    std::string message = "warning: " + file + ":" + std::to_string(error.line) + ": unexpected ";
    if (error.atEnd) {
        message += "end of file";
    } else {
        message += '"';
        if (error.token.size() > kLongestTokenShown) {
            message.append(error.token, 0, kLongestTokenShown);
            message += "...";
        } else {
            message += error.token;
        }
        message += '"';
    }
    message += " in uses clause";
    return message;
}

}  // namespace pasdeps
