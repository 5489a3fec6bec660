/*
 * Pulls one module's header and uses clauses out of preprocessed text, then collects what the
 * preprocessor noted along the way. Characters flow from the preprocessor through the lexer into a
 * small parser with one token of lookahead, which stops as soon as no further clause can follow.
 * The remaining text is then drained, and only after that are include problems, unit paths and
 * unknown conditions taken over. The preprocessor and lexer are reopened for each module, so one
 * reader handles one module at a time.
 */
#include "analysis/CompilerModule.h"

#include <algorithm>

#include "analysis/PascalLexer.h"
#include "analysis/Preprocessor.h"

namespace pasdeps {

namespace {

// Offsets of the text read to the files, lines and columns they come from.
class Places {
public:
    explicit Places(const Preprocessor& text) : text_(text) {}
    // The path is stored as a string of its own, so a place stays valid after the preprocessor
    // opens another module.
    SourcePlace Place(std::size_t offset) const {
        const SourcePosition where = text_.PositionOf(offset);
        return {text_.FilePath(where.file), where.line, where.column};
    }

private:
    const Preprocessor& text_;
};

class ModuleReader {
public:
    ModuleReader(PascalLexer& lexer, const Places& lines, CompilerModule& module)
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
            // Passes over whatever follows the name, such as the parameters in `program P(Input,
            // Output);`. The check for the end keeps an unterminated header from looping forever.
            while (!token_.IsSymbol(';')) {
                if (token_.kind == TokenKind::End) return;
                Next();
            }
            Next();
        }
        // A text without a header also comes here, with its very first token still current, so
        // `uses A; begin end.` yields one program clause.
        if (module_.kind != ModuleKind::Unit) {
            if (token_.Is("uses")) Clause(UsesSection::Program);
            return;
        }
        if (!token_.Is("interface")) {
            if (!token_.Is("implementation") && lexer_.SkipToKeyword({"interface"}) != 0) return;
            // When the unit goes straight to "implementation", that token stays current; both
            // tests below then let it through to the second clause.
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

    // Leaves the first token after the name current, so callers must not advance again: `A.B in`
    // returns "A.B" and stops on `in`. A dot with no identifier behind it is dropped.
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
            // Taken before the name is read, because DottedName moves the token on.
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
        // A broken clause is kept too: `uses A, B end` stores both entries and returns false.
        module_.clauses.push_back(std::move(clause));
        return complete;
    }

    PascalLexer& lexer_;
    const Places& lines_;
    CompilerModule& module_;
    Token token_;
};

}  // namespace

CompilerModuleReader::CompilerModuleReader(const CompilerSettings& settings)
    : startSymbols_(StartingSymbols(settings)),
      preprocessor_(std::make_unique<Preprocessor>(settings, startSymbols_, files_, &includes_)),
      lexer_(std::make_unique<PascalLexer>()) {}

// Defined here because the owned preprocessor and lexer are incomplete types in the header.
CompilerModuleReader::~CompilerModuleReader() = default;

CompilerModule CompilerModuleReader::Read(const std::string& path) {
    preprocessor_->Open(path);
    lexer_->Open(*preprocessor_);
    const Places places(*preprocessor_);
    CompilerModule module;
    ModuleReader(*lexer_, places, module).Read();
    // The compiler reads the whole module: an include file missing after the
    // clauses counts too.
    std::string rest(64 * 1024, '\0');
    while (preprocessor_->Read(rest.data(), rest.size()) > 0) {
    }
    for (const IncludeProblem& problem : preprocessor_->IncludeProblems()) {
        module.missingIncludes.push_back({problem.name,
                                          {preprocessor_->FilePath(problem.where.file),
                                           problem.where.line, problem.where.column},
                                          problem.offset,
                                          problem.tooDeep});
    }
    module.unitPaths = preprocessor_->ModuleUnitPaths();
    unknownConditions_ += preprocessor_->UnknownConditions();
    return module;
}

}  // namespace pasdeps
