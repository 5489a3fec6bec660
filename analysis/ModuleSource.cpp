#include "analysis/ModuleSource.h"

#include <algorithm>
#include <array>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

constexpr std::size_t kLongestTokenShown = 80;

// Control bytes as "\xNN", so that a NUL or a line break in a string cannot
// cut or split the warning's line.
void AppendEscaped(std::string_view text, std::string& into) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            into += "\\x";
            into += kHex[byte >> 4];
            into += kHex[byte & 0xF];
        } else {
            into += c;
        }
    }
}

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

// Pascal's reserved words, sorted: when branches end in different states,
// none of them is taken as a unit's name.
// clang-format off
constexpr std::array<std::string_view, 66> kReservedWords = {
    "and", "array", "as", "asm", "begin", "case", "class", "const", "constructor", "destructor",
    "dispinterface", "div", "do", "downto", "else", "end", "except", "exports", "file",
    "finalization", "finally", "for", "function", "goto", "if", "implementation", "in",
    "inherited", "initialization", "inline", "interface", "is", "label", "library", "mod", "nil",
    "not", "object", "of", "on", "operator", "or", "packed", "procedure", "program", "property",
    "raise", "record", "repeat", "resourcestring", "set", "shl", "shr", "string", "then",
    "threadvar", "to", "try", "type", "unit", "until", "uses", "var", "while", "with", "xor"};
// clang-format on
static_assert(std::is_sorted(kReservedWords.begin(), kReservedWords.end()));

bool IsReservedWord(const Token& token) {
    if (token.escaped || token.text.size() > 14) return false;
    std::string lowered;
    AssignLowerAscii(token.text, lowered);
    return std::binary_search(kReservedWords.begin(), kReservedWords.end(), lowered);
}

// Where the reading stands. The ranks decide which of several branch end
// states goes on after a conditional group: the lowest rank first.
enum class Phase : unsigned char {
    InClause,            // rank 0
    AfterKeyword,        // rank 1: after interface, implementation or the program header
    SeekInterface,       // rank 2: a unit before its interface
    SeekImplementation,  // rank 2: a unit after its interface clause
    Done,                // rank 3: nothing further changes the module
};

int Rank(Phase phase) {
    switch (phase) {
        case Phase::InClause:
            return 0;
        case Phase::AfterKeyword:
            return 1;
        case Phase::SeekInterface:
        case Phase::SeekImplementation:
            return 2;
        case Phase::Done:
            break;
    }
    return 3;
}

// Inside a clause: what the grammar expects next.
enum class Step : unsigned char { Name, AfterName, AfterDot, String, AfterString };

struct ReadState {
    Phase phase = Phase::Done;
    UsesSection section = UsesSection::Interface;
    Step step = Step::Name;
    // A directive ended the dotted name (or the dot) being read: the name
    // cannot go on.
    bool nameClosed = false;
    std::string name;  // the dotted name being read, until it is complete

    bool operator==(const ReadState&) const = default;
};

ReadState StartOf(Phase phase, UsesSection section) {
    ReadState state;
    state.phase = phase;
    state.section = section;
    return state;
}

enum class Conditional : unsigned char { Open, Branch, LastBranch, Close };

Conditional ConditionalOf(std::string_view directive) {
    if (directive == "else") return Conditional::LastBranch;
    if (directive == "elseif") return Conditional::Branch;
    if (directive == "endif" || directive == "ifend") return Conditional::Close;
    return Conditional::Open;
}

// Reads the clauses after the header as a set of candidate states: one,
// except between the end of a conditional group whose branches ended apart
// and the next token, which chooses among them.
class ClauseReader {
public:
    ClauseReader(PascalLexer& lexer, ModuleSource& module) : lexer_(lexer), module_(module) {}

    void Run(ReadState start) {
        current_.push_back(std::move(start));
        Token token;
        for (;;) {
            if (depth_ == 0 && AllDone()) return;
            if (current_.size() == 1 && Skips(current_[0].phase)) {
                if (!Skip()) return;
                continue;
            }
            lexer_.Next(token);
            if (token.kind == TokenKind::Directive) {
                OnDirective(token.text);
                continue;
            }
            if (current_.size() > 1) Choose(token);
            Take(current_[0], token);
            if (token.kind == TokenKind::End) return;
        }
    }

private:
    struct Group {
        std::vector<ReadState> start;  // the states at the group's start
        std::vector<ReadState> ends;   // the ends of the branches so far, in text order
        bool hasElse = false;
    };

    static bool Skips(Phase phase) {
        return phase == Phase::SeekInterface || phase == Phase::SeekImplementation ||
               phase == Phase::Done;
    }

    bool AllDone() const {
        return std::all_of(current_.begin(), current_.end(),
                           [](const ReadState& state) { return state.phase == Phase::Done; });
    }

    // Passes over everything up to the keyword the single state looks for;
    // false at the end of the text.
    bool Skip() {
        ReadState& state = current_[0];
        int found = -1;
        switch (state.phase) {
            case Phase::SeekInterface:
                found = lexer_.SkipToKeyword({"interface", "implementation"});
                if (found == 0) state = StartOf(Phase::AfterKeyword, UsesSection::Interface);
                if (found == 1) state = StartOf(Phase::AfterKeyword, UsesSection::Implementation);
                break;
            case Phase::SeekImplementation:
                found = lexer_.SkipToKeyword({"implementation"});
                if (found == 0) state = StartOf(Phase::AfterKeyword, UsesSection::Implementation);
                break;
            default:
                found = lexer_.SkipToKeyword({});
                break;
        }
        if (found == PascalLexer::kConditional) {
            OnDirective(lexer_.PassedDirective());
            return true;
        }
        return found >= 0;
    }

    // Whether `state` takes `token` without a grammar error, a reserved word
    // being no name.
    static bool Takes(const ReadState& state, const Token& token) {
        if (state.phase != Phase::InClause) return true;
        const bool name = token.kind == TokenKind::Identifier && !IsReservedWord(token);
        switch (state.step) {
            case Step::Name:
                return name;
            case Step::AfterName:
                return (token.IsSymbol('.') && !state.nameClosed) || token.Is("in") ||
                       token.IsSymbol(';') || token.IsSymbol(',');
            case Step::AfterDot:
                return name && !state.nameClosed;
            case Step::String:
                return token.kind == TokenKind::String;
            case Step::AfterString:
                return token.IsSymbol(';') || token.IsSymbol(',');
        }
        return false;
    }

    // Keeps the first state that takes `token`, or the first of all when none
    // does (its grammar error is then the warning).
    void Choose(const Token& token) {
        std::size_t chosen = 0;
        for (std::size_t i = 0; i < current_.size(); ++i) {
            if (Takes(current_[i], token)) {
                chosen = i;
                break;
            }
        }
        if (chosen != 0) current_[0] = std::move(current_[chosen]);
        current_.resize(1);
    }

    void Take(ReadState& state, Token& token) {
        switch (state.phase) {
            case Phase::SeekInterface:
                if (token.Is("interface"))
                    state = StartOf(Phase::AfterKeyword, UsesSection::Interface);
                if (token.Is("implementation")) {
                    state = StartOf(Phase::AfterKeyword, UsesSection::Implementation);
                }
                return;
            case Phase::SeekImplementation:
                if (token.Is("implementation")) {
                    state = StartOf(Phase::AfterKeyword, UsesSection::Implementation);
                }
                return;
            case Phase::AfterKeyword:
                if (token.Is("uses")) {
                    state.phase = Phase::InClause;
                    state.step = Step::Name;
                } else if (state.section != UsesSection::Interface) {
                    state = ReadState();
                } else if (token.Is("implementation")) {
                    state = StartOf(Phase::AfterKeyword, UsesSection::Implementation);
                } else {
                    state = StartOf(Phase::SeekImplementation, UsesSection::Interface);
                }
                return;
            case Phase::InClause:
                TakeInClause(state, token);
                return;
            case Phase::Done:
                return;
        }
    }

    void TakeInClause(ReadState& state, Token& token) {
        switch (state.step) {
            case Step::Name:
                if (token.kind != TokenKind::Identifier) return Fail(state, token);
                state.name = token.text;
                state.step = Step::AfterName;
                state.nameClosed = false;
                return;
            case Step::AfterName:
                if (token.IsSymbol('.') && !state.nameClosed) {
                    state.step = Step::AfterDot;
                    return;
                }
                if (!state.nameClosed) Commit(state);
                if (token.Is("in")) {
                    state.step = Step::String;
                } else if (token.IsSymbol(',')) {
                    state.step = Step::Name;
                } else if (token.IsSymbol(';')) {
                    EndClause(state);
                } else {
                    Fail(state, token);
                }
                return;
            case Step::AfterDot:
                if (token.kind != TokenKind::Identifier || state.nameClosed)
                    return Fail(state, token);
                state.name += '.';
                state.name += token.text;
                state.step = Step::AfterName;
                return;
            case Step::String:
                if (token.kind != TokenKind::String) return Fail(state, token);
                state.step = Step::AfterString;
                return;
            case Step::AfterString:
                if (token.IsSymbol(',')) {
                    state.step = Step::Name;
                } else if (token.IsSymbol(';')) {
                    EndClause(state);
                } else {
                    Fail(state, token);
                }
                return;
        }
    }

    void Commit(ReadState& state) {
        module_.uses.push_back({std::move(state.name), state.section});
        state.name.clear();
    }

    static void EndClause(ReadState& state) {
        state = state.section == UsesSection::Interface
                    ? StartOf(Phase::SeekImplementation, UsesSection::Interface)
                    : ReadState();
    }

    void Fail(ReadState& state, Token& token) {
        ClauseError error;
        error.line = token.line;
        error.offset = token.offset;
        error.atEnd = token.kind == TokenKind::End;
        error.token = std::move(token.text);
        module_.clauseErrors.push_back(std::move(error));
        state = ReadState();
    }

    void OnDirective(std::string_view directive) {
        const Conditional kind = ConditionalOf(directive);
        // A stray {$ELSE} or {$ENDIF} is a comment.
        if (kind != Conditional::Open && depth_ == 0) return;
        // A name ends at a directive.
        for (ReadState& state : current_) {
            if (state.phase != Phase::InClause || state.nameClosed) continue;
            if (state.step == Step::AfterName) {
                Commit(state);
                state.nameClosed = true;
            } else if (state.step == Step::AfterDot) {
                state.name.clear();
                state.nameClosed = true;
            }
        }
        if (kind == Conditional::Open) {
            if (depth_ == groups_.size()) groups_.emplace_back();
            Group& group = groups_[depth_++];
            group.start = current_;
            group.ends.clear();
            group.hasElse = false;
            return;
        }
        Group& group = groups_[depth_ - 1];
        group.ends.insert(group.ends.end(), std::make_move_iterator(current_.begin()),
                          std::make_move_iterator(current_.end()));
        if (kind == Conditional::Close) {
            // A group without {$ELSE} also has an empty branch, ranked last
            // among its equals.
            if (!group.hasElse)
                group.ends.insert(group.ends.end(), group.start.begin(), group.start.end());
            --depth_;
            Merge(group.ends);
            return;
        }
        if (kind == Conditional::LastBranch) group.hasElse = true;
        current_ = group.start;
    }

    // The branch ends become the candidates: by rank, then in text order, each
    // state once.
    void Merge(std::vector<ReadState>& ends) {
        std::stable_sort(ends.begin(), ends.end(), [](const ReadState& a, const ReadState& b) {
            return Rank(a.phase) < Rank(b.phase);
        });
        current_.clear();
        for (ReadState& state : ends) {
            if (std::find(current_.begin(), current_.end(), state) == current_.end()) {
                current_.push_back(std::move(state));
            }
        }
    }

    PascalLexer& lexer_;
    ModuleSource& module_;
    std::vector<ReadState> current_;
    std::vector<Group> groups_;  // the open groups are groups_[0, depth_); the rest kept for reuse
    std::size_t depth_ = 0;
};

}  // namespace

ModuleSource ReadModuleSource(PascalLexer& lexer) {
    ModuleSource module;
    Token token;
    lexer.Next(token);
    const std::optional<ModuleKind> kind = HeaderKind(token);
    if (!kind) return module;
    lexer.Next(token);
    if (token.kind != TokenKind::Identifier) return module;
    // A name that ends in a dot is no name, as a header without one: no module.
    if (!ReadDottedName(lexer, token, module.name)) {
        module.name.clear();
        return module;
    }
    module.kind = kind;
    // Parameter lists and hints such as "platform" or "deprecated 'text'" may
    // stand before the header's ";".
    while (!token.IsSymbol(';')) {
        if (token.kind == TokenKind::End) return module;
        lexer.Next(token);
    }
    lexer.ReportConditionals(true);
    ClauseReader clauses(lexer, module);
    clauses.Run(*kind == ModuleKind::Unit ? StartOf(Phase::SeekInterface, UsesSection::Interface)
                                          : StartOf(Phase::AfterKeyword, UsesSection::Program));
    // Branches may give implementation entries before interface ones.
    const auto bySection = [](const UsesEntry& a, const UsesEntry& b) {
        return a.section < b.section;
    };
    if (!std::is_sorted(module.uses.begin(), module.uses.end(), bySection)) {
        std::stable_sort(module.uses.begin(), module.uses.end(), bySection);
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
        const bool cut = error.token.size() > kLongestTokenShown;
        AppendEscaped(std::string_view(error.token).substr(0, kLongestTokenShown), message);
        if (cut) message += "...";
        message += '"';
    }
    message += " in uses clause";
    return message;
}

}  // namespace pasdeps
