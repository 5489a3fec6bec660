#include "analysis/Preprocessor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "analysis/AsciiCase.h"
#include "analysis/DirectiveExpression.h"
#include "platform/Errors.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

// As deep as the compiler lets include files nest; it also ends a file that
// includes itself.
constexpr std::size_t kMaxIncludeDepth = 32;

// Files are read in chunks as large as the lexer's, so that a file is read
// in as few calls as by the lexer itself.
constexpr std::size_t kChunk = 16 * 1024;

// Bytes that may start something other than plain text in the text read.
constexpr std::array<bool, 256> MakeActiveStops() {
    std::array<bool, 256> stops{};
    for (unsigned char c : {'{', '(', '/', '\''}) stops[c] = true;
    return stops;
}
constexpr std::array<bool, 256> kActiveStops = MakeActiveStops();

// The first byte of data[from, size) that may start something other than
// plain text; size when none does.
std::size_t NextActiveStop(const char* data, std::size_t from, std::size_t size) {
    while (from < size && !kActiveStops[static_cast<unsigned char>(data[from])]) ++from;
    return from;
}

bool IsIdByte(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// The first word of a directive's argument, the compiler's way: a quoted
// name (a doubled quote inside is one), or everything up to a blank.
std::string FirstArgument(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return {};
    const char quote = trimmed[0];
    if (quote == '\'' || quote == '"') {
        std::string name;
        for (std::size_t i = 1; i < trimmed.size(); ++i) {
            if (trimmed[i] == quote) {
                if (i + 1 < trimmed.size() && trimmed[i + 1] == quote) {
                    name += quote;
                    ++i;
                    continue;
                }
                return name;
            }
            name += trimmed[i];
        }
        return trimmed;  // unclosed: taken whole, as the compiler does
    }
    return trimmed.substr(0, std::min(trimmed.find(' '), trimmed.size()));
}

// Long names of the one-letter switches, as {$RANGECHECKS ON} writes them.
char SwitchLetter(std::string_view name) {
    static constexpr std::pair<std::string_view, char> kNames[] = {
        {"ASSERTIONS", 'C'},      {"BOOLEVAL", 'B'},       {"DEBUGINFO", 'D'},
        {"EXTENDEDSYNTAX", 'X'},  {"IOCHECKS", 'I'},       {"LONGSTRINGS", 'H'},
        {"OPENSTRINGS", 'P'},     {"OVERFLOWCHECKS", 'Q'}, {"RANGECHECKS", 'R'},
        {"STACKCHECKS", 'S'},     {"TYPEDADDRESS", 'T'},   {"TYPEINFO", 'M'},
        {"VARSTRINGCHECKS", 'V'}, {"WRITEABLECONST", 'J'},
    };
    for (const auto& [longName, letter] : kNames) {
        if (name == longName) return letter;
    }
    return 0;
}

}  // namespace

Preprocessor::Preprocessor(const CompilerSettings& settings, const SymbolTable& startSymbols,
                           SourceFileReader& files, IncludeFileCache* includes)
    : settings_(settings), startSymbols_(startSymbols), reader_(files), includes_(includes) {}

Preprocessor::~Preprocessor() = default;

void Preprocessor::Open(const std::string& path) {
    std::unique_ptr<ByteSource> source = reader_.TryOpen(path);
    if (!source) throw EFOpenError(path, SystemErrorText(ENOENT));
    Start(path, {}, std::move(source));
}

void Preprocessor::Open(const std::string& path, std::string bytes) { Start(path, bytes, nullptr); }

void Preprocessor::FileText::Reserve(std::size_t more) {
    if (capacity - size >= more) return;
    const std::size_t grown = std::max(size + more, capacity * 2);
    auto larger = std::make_unique_for_overwrite<char[]>(grown);
    if (size > 0) std::memcpy(larger.get(), data.get(), size);
    data = std::move(larger);
    capacity = grown;
}

Preprocessor::FileText Preprocessor::SpareText() {
    if (spare_.empty()) return {};
    FileText text = std::move(spare_.back());
    spare_.pop_back();
    text.size = 0;
    return text;
}

void Preprocessor::Start(const std::string& path, std::string_view bytes,
                         std::unique_ptr<ByteSource> rest) {
    // The module's buffer last, so that the next module has it: a module
    // is read furthest, and its buffer has grown the most. A few are kept:
    // a module may open a thousand include files.
    constexpr std::size_t kSpareKept = 16;
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        if (file->bytes.capacity == 0) continue;
        if (spare_.size() == kSpareKept) spare_.erase(spare_.begin());
        spare_.push_back(std::move(file->bytes));
    }
    files_.clear();
    frames_.clear();
    segments_.clear();
    conditions_.clear();
    moduleIncludePaths_.clear();
    moduleUnitPaths_.clear();
    includeProblems_.clear();
    unknownConditions_ = 0;
    symbols_ = std::make_unique<SymbolTable>(&startSymbols_);
    const CompilerTarget target = settings_.EffectiveTarget();
    delphi_ = FamilyOf(target) == CompilerFamily::Delphi;
    mode_ = StartingMode(settings_);
    nestedComments_ = !delphi_ && ModeNestsComments(mode_);
    macros_ = settings_.macros;
    global_ = GlobalPhase::Start;
    modeSet_ = false;
    // What the compiler starts a module with: I/O checks, writeable typed
    // constants and imported data on; long strings and strict var strings
    // in Delphi's dialect; then the command line's switches.
    switchStates_.fill(0);
    for (char letter : {'I', 'J', 'G'}) switchStates_[letter - 'A'] = 1;
    if (delphi_ || mode_ == "delphi" || mode_ == "delphiunicode") {
        switchStates_['H' - 'A'] = 1;
        switchStates_['V' - 'A'] = 1;
    }
    if (mode_ == "tp") switchStates_['V' - 'A'] = 1;
    for (const SwitchState& change : settings_.switches) {
        if (change.letter >= 'A' && change.letter <= 'Z')
            switchStates_[change.letter - 'A'] = change.on ? 1 : 0;
    }
    commentStyle_ = CommentStyle::None;
    commentLevel_ = 0;
    out_.clear();
    dropping_ = false;
    outPos_ = 0;
    handedOut_ = 0;
    ended_ = false;
    stopped_ = false;
    FileText text = SpareText();
    text.Reserve(bytes.size());
    if (!bytes.empty()) std::memcpy(text.data.get(), bytes.data(), bytes.size());
    text.size = bytes.size();
    files_.push_back({path, std::move(text), nullptr, std::move(rest), {}, 0});
    EnterFile(0);
}

void Preprocessor::EnterFile(std::size_t file) {
    if (!frames_.empty()) frames_.back().pos = pos_;
    frames_.push_back({file, 0});
    SyncFrame();
    // A UTF-8 byte-order mark starts a file's text and is no part of it.
    if (Ahead(2) >= 0 && std::memcmp(data_, "\xEF\xBB\xBF", 3) == 0) DropRun(3);
}

bool Preprocessor::ReadMore(std::size_t count) {
    LoadedFile& file = files_[frames_.back().file];
    FileText& text = file.bytes;
    while (pos_ + count > text.size && file.rest) {
        text.Reserve(kChunk);
        const std::size_t got = file.rest->Read(text.data.get() + text.size, kChunk);
        text.size += got;
        if (got == 0) file.rest.reset();
    }
    data_ = file.Data();
    size_ = file.Size();
    return pos_ + count <= size_;
}

bool Preprocessor::MoreText() { return ReadMore(1) || LeaveFile(); }

void Preprocessor::SyncFrame() {
    const Frame& frame = frames_.back();
    data_ = files_[frame.file].Data();
    size_ = files_[frame.file].Size();
    pos_ = frame.pos;
    segments_.push_back({handedOut_ + out_.size(), frame.file, pos_});
}

bool Preprocessor::LeaveFile() {
    if (frames_.size() <= 1) return false;
    frames_.pop_back();
    SyncFrame();
    return true;
}

void Preprocessor::Resume() {
    segments_.push_back({handedOut_ + out_.size(), frames_.back().file, pos_});
    dropping_ = false;
}

std::size_t Preprocessor::Read(char* into, std::size_t capacity) {
    // Text is made only when all made before is handed out, a step at a
    // time (fewer bytes than asked are no end): a reader that stops early
    // has the preprocessor read no further than itself, and what the reading
    // meets (include files it cannot open, conditions it cannot evaluate)
    // ends where the reader stopped, whatever the size of its chunks.
    if (outPos_ == out_.size() && !ended_) {
        handedOut_ += outPos_;
        out_.clear();
        outPos_ = 0;
        Produce(1);
    }
    const std::size_t count = std::min(capacity, out_.size() - outPos_);
    std::memcpy(into, out_.data() + outPos_, count);
    outPos_ += count;
    return count;
}

const std::string& Preprocessor::Path() const {
    static const std::string kNone;
    return files_.empty() ? kNone : files_[0].path;
}

void Preprocessor::Produce(std::size_t wanted) {
    while (out_.size() - outPos_ < wanted) {
        if (stopped_) {
            ended_ = true;
            return;
        }
        if (C() < 0) {
            if (!LeaveFile()) {
                ended_ = true;
                return;
            }
            continue;
        }
        if (Accepting()) {
            ActiveStep();
            continue;
        }
        if (!SkipUntilDirective()) {
            ended_ = true;
            return;
        }
        const std::string name = ReadId();
        if (IsConditional(name)) {
            Conditional(name);
            if (Accepting()) ReadCommentRest();
        }
    }
}

// While global directives are still taken: passes one token of the header
// (or a blank) and follows the header's progress; false when what comes is
// no token of its own (a comment, a directive, a string).
bool Preprocessor::GlobalStep() {
    const int c = C();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        Keep();
        return true;
    }
    if (c == '{' || (c == '(' && Ahead(1) == '*') || (c == '/' && Ahead(1) == '/')) return false;
    if (global_ == GlobalPhase::LastToken) {
        global_ = GlobalPhase::Over;
        return false;
    }
    if (c == '\'') {
        if (global_ == GlobalPhase::Start) global_ = GlobalPhase::Over;
        return false;
    }
    if (!IsIdByte(c) || (c >= '0' && c <= '9')) {
        if (global_ == GlobalPhase::Start) global_ = GlobalPhase::Over;
        if (global_ == GlobalPhase::ProgramHeader && c == ';') global_ = GlobalPhase::LastToken;
        Keep();
        return true;
    }
    std::string word;
    while (IsIdByte(C())) {
        word += LowerAscii(data_[pos_]);
        Keep();
    }
    if (global_ == GlobalPhase::Start) {
        global_ = word == "unit"                           ? GlobalPhase::UnitHeader
                  : word == "program" || word == "library" ? GlobalPhase::ProgramHeader
                                                           : GlobalPhase::Over;
    } else if (global_ == GlobalPhase::UnitHeader && word == "interface") {
        global_ = GlobalPhase::LastToken;
    }
    return true;
}

void Preprocessor::ActiveStep() {
    if (global_ != GlobalPhase::Over && GlobalStep()) return;
    // Plain text up to what may start a comment, a directive or a string
    // goes out as it is.
    const std::size_t stop = NextActiveStop(data_, pos_, size_);
    if (stop > pos_) {
        KeepRun(stop - pos_);
        return;
    }
    switch (C()) {
        case '\'':
            CopyString();
            return;
        case '{':
            Drop();
            commentStyle_ = CommentStyle::Brace;
            IncCommentLevel();
            if (C() == '$') {
                Directive(CommentStyle::Brace);
                return;
            }
            SkipBraceComment();
            return;
        case '(':
            if (Ahead(1) == '*') {
                Drop();
                Drop();
                commentStyle_ = CommentStyle::Paren;
                if (C() == '$') {
                    IncCommentLevel();
                    Directive(CommentStyle::Paren);
                    return;
                }
                SkipParenComment();
                return;
            }
            Keep();
            return;
        case '/':
            if (Ahead(1) == '/') {
                SkipLineComment();
                return;
            }
            Keep();
            return;
        default:
            Keep();
            return;
    }
}

void Preprocessor::CopyString() {
    Keep();  // the opening quote
    while (pos_ < size_ || ReadMore(1)) {
        std::size_t stop = pos_;
        while (stop < size_ && data_[stop] != '\'' && data_[stop] != '\n' && data_[stop] != '\r') {
            ++stop;
        }
        if (stop > pos_) KeepRun(stop - pos_);
        if (pos_ == size_) continue;
        // Unclosed, the string ends at the line; a doubled quote reopens at
        // the next step.
        if (data_[pos_] == '\'') Keep();
        return;
    }
}

void Preprocessor::IncCommentLevel() {
    if (nestedComments_) {
        ++commentLevel_;
    } else {
        commentLevel_ = 1;
    }
}

void Preprocessor::DecCommentLevel() {
    if (nestedComments_) {
        --commentLevel_;
    } else {
        commentLevel_ = 0;
    }
}

// After "{" (the level counted already), to the "}" that closes it.
void Preprocessor::SkipBraceComment() {
    while (commentLevel_ > 0) {
        if (pos_ >= size_) {
            if (!MoreText()) break;
            continue;
        }
        std::size_t stop = pos_;
        if (nestedComments_) {
            while (stop < size_ && data_[stop] != '{' && data_[stop] != '}') ++stop;
        } else {
            const void* close = std::memchr(data_ + pos_, '}', size_ - pos_);
            stop = close != nullptr
                       ? static_cast<std::size_t>(static_cast<const char*>(close) - data_)
                       : size_;
        }
        DropRun(stop - pos_);
        if (pos_ >= size_) continue;
        if (data_[pos_] == '{') {
            IncCommentLevel();
        } else {
            DecCommentLevel();
        }
        Drop();
    }
    commentLevel_ = 0;
    commentStyle_ = CommentStyle::None;
}

// After "(*", to the "*)" that closes it, nested "(*" counted in the modes
// that nest comments. The states follow the compiler's: 1 after "*", 3
// after "(", 4 after "(*" (a nested opening once the next byte is read).
void Preprocessor::SkipParenComment() {
    commentStyle_ = CommentStyle::Paren;
    IncCommentLevel();
    int found = 0;
    while (commentLevel_ > 0) {
        const int c = C();
        if (c < 0) {
            if (!LeaveFile()) break;
            continue;
        }
        switch (c) {
            case '*':
                if (found == 3) {
                    found = 4;
                } else {
                    if (found == 4) IncCommentLevel();
                    found = 1;
                }
                break;
            case ')':
                if (found == 1 || found == 4) DecCommentLevel();
                found = 0;
                break;
            case '(':
                if (found == 4) IncCommentLevel();
                found = 3;
                break;
            default:
                if (found == 4) IncCommentLevel();
                found = 0;
                break;
        }
        Drop();
    }
    commentLevel_ = 0;
    commentStyle_ = CommentStyle::None;
}

void Preprocessor::SkipLineComment() {
    do {
        const char* const from = data_ + pos_;
        const void* const lineFeed = std::memchr(from, '\n', size_ - pos_);
        std::size_t length =
            lineFeed != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - from)
                : size_ - pos_;
        if (const void* const cr = std::memchr(from, '\r', length); cr != nullptr) {
            length = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
        }
        DropRun(length);
    } while (pos_ >= size_ && ReadMore(1));
}

// Passes over skipped text to the next directive, comments and strings
// skipped as the compiler skips them; true with the reading position after
// the "$", false at the end of the module.
bool Preprocessor::SkipUntilDirective() {
    int found = 0;
    for (;;) {
        const int c = C();
        if (c < 0) {
            if (!LeaveFile()) return false;
            continue;
        }
        if (found == 0 && commentStyle_ == CommentStyle::None) {
            const std::size_t stop = NextActiveStop(data_, pos_, size_);
            if (stop > pos_) {
                DropRun(stop - pos_);
                continue;
            }
        }
        bool loaded = false;  // the next byte is at the reading position already
        switch (c) {
            case '{':
                if (commentStyle_ != CommentStyle::Paren) {
                    commentStyle_ = CommentStyle::Brace;
                    if (commentLevel_ == 0) found = 1;
                    IncCommentLevel();
                }
                break;
            case '*':
                if (commentStyle_ == CommentStyle::Paren) {
                    Drop();
                    loaded = true;
                    if (C() == ')') {
                        DecCommentLevel();
                        found = 0;
                        commentStyle_ = CommentStyle::None;
                        loaded = false;
                    }
                } else {
                    found = 0;
                }
                break;
            case '}':
                if (commentStyle_ == CommentStyle::Brace) {
                    DecCommentLevel();
                    if (commentLevel_ == 0) commentStyle_ = CommentStyle::None;
                    found = 0;
                }
                break;
            case '$':
                if (found == 1) found = 2;
                break;
            case '\'':
                if (commentStyle_ == CommentStyle::None) {
                    Drop();
                    for (;;) {
                        const int d = C();
                        if (d < 0 || d == '\n' || d == '\r') break;
                        Drop();
                        if (d == '\'') {
                            if (C() != '\'') break;
                            Drop();
                        }
                    }
                    loaded = true;
                }
                break;
            case '(':
                if (commentStyle_ == CommentStyle::None) {
                    Drop();
                    loaded = true;
                    if (C() == '*') {
                        Drop();
                        if (C() == '$') {
                            found = 2;
                            IncCommentLevel();
                            commentStyle_ = CommentStyle::Paren;
                            loaded = false;
                        } else {
                            SkipParenComment();
                        }
                    }
                } else {
                    found = 0;
                }
                break;
            case '/':
                if (commentStyle_ == CommentStyle::None) {
                    Drop();
                    loaded = true;
                    if (C() == '/') SkipLineComment();
                } else {
                    found = 0;
                }
                break;
            default:
                found = 0;
                break;
        }
        if (!loaded) Drop();
        if (found == 2) return true;
    }
}

std::string Preprocessor::ReadId() {
    std::string name;
    while (IsIdByte(C())) {
        name += UpperAscii(data_[pos_]);
        Drop();
    }
    return name;
}

void Preprocessor::SkipSpace() {
    for (;;) {
        const int c = C();
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return;
        Drop();
    }
}

// "+", "-", or ON/OFF after a blank; 0 for anything else.
char Preprocessor::ReadState() {
    const int c = C();
    if (c == '+' || c == '-') {
        Drop();
        return static_cast<char>(c);
    }
    if (c != ' ' && c != '\t') return 0;
    SkipSpace();
    const std::string word = ReadId();
    if (word == "ON") return '+';
    if (word == "OFF") return '-';
    return 0;
}

// The rest of the directive's comment, read and blanked through its end;
// returns its text without line breaks, as the compiler takes a directive's
// argument.
std::string Preprocessor::ReadCommentRest() {
    std::string text;
    commentClosed_ = false;
    for (;;) {
        const int c = C();
        if (c < 0) {
            if (!LeaveFile()) break;
            continue;
        }
        if (commentStyle_ == CommentStyle::Brace && c == '{') {
            IncCommentLevel();
            Drop();
            continue;
        }
        if (commentStyle_ == CommentStyle::Brace && c == '}') {
            Drop();
            DecCommentLevel();
            if (commentLevel_ <= 0) {
                commentClosed_ = true;
                break;
            }
            continue;
        }
        if (c == '}') {
            Drop();
            continue;
        }
        if (c == '*' && commentStyle_ == CommentStyle::Paren) {
            Drop();
            if (C() == ')') {
                Drop();
                DecCommentLevel();
                commentClosed_ = true;
                break;
            }
            text += '*';
            if (C() >= 0) {
                text += data_[pos_];
                Drop();
            }
            continue;
        }
        if (c != '\n' && c != '\r') text += static_cast<char>(c);
        Drop();
    }
    commentLevel_ = 0;
    commentStyle_ = CommentStyle::None;
    return text;
}

// The text of a {$IF} expression, up to the end of the directive; the end
// itself stays for ReadCommentRest. A quoted string may hold the end.
std::string Preprocessor::ReadExpressionText() {
    std::string text;
    bool quoted = false;
    while (C() >= 0) {
        const char c = data_[pos_];
        if (!quoted) {
            if (commentStyle_ == CommentStyle::Brace && c == '}') break;
            if (commentStyle_ == CommentStyle::Paren && c == '*' && Ahead(1) == ')') break;
        } else if (c == '\n' || c == '\r') {
            quoted = false;
        }
        if (c == '\'') quoted = !quoted;
        text += c;
        Drop();
    }
    return text;
}

bool Preprocessor::IsConditional(const std::string& name) const {
    return name == "IFDEF" || name == "IFNDEF" || name == "IF" || name == "IFOPT" ||
           name == "ELSEIF" || name == "ELSE" || name == "ENDIF" || name == "IFEND";
}

// A condition the compiler would decide but we cannot takes the branch the
// settings choose, and is counted.
bool Preprocessor::TakeTruth(Truth truth) {
    if (truth == Truth::Unknown) {
        ++unknownConditions_;
        return settings_.unknown == UnknownCondition::True;
    }
    return truth == Truth::True;
}

void Preprocessor::Conditional(const std::string& name) {
    const bool parentAccepts = Accepting();
    const auto predicate = [&](CondKind kind) -> bool {
        SkipSpace();
        if (kind == CondKind::IfDef || kind == CondKind::IfNDef) {
            const std::string symbol = ReadId();
            const bool defined = !symbol.empty() && symbols_->IsDefined(symbol);
            return kind == CondKind::IfDef ? defined : !defined;
        }
        if (kind == CondKind::IfOpt) {
            const std::string letter = ReadId();
            if (letter.size() != 1) return TakeTruth(Truth::Unknown);
            const char state = ReadState();
            if (state == 0) return TakeTruth(Truth::Unknown);
            return CheckSwitch(letter[0], state);
        }
        const std::string text = ReadExpressionText();
        ExpressionDialect dialect;
        dialect.macPascal = mode_ == "macpas";
        return TakeTruth(EvaluateDirectiveExpression(text, *symbols_, dialect));
    };
    const auto open = [&](CondKind kind) {
        const bool accept = parentAccepts && predicate(kind);
        conditions_.push_back({kind, accept});
    };
    if (name == "IFDEF") return open(CondKind::IfDef);
    if (name == "IFNDEF") return open(CondKind::IfNDef);
    if (name == "IFOPT") return open(CondKind::IfOpt);
    if (name == "IF") return open(CondKind::If);
    if (name == "ENDIF" || name == "IFEND") {
        // A closing without an opening is an error the compiler reports; the
        // reading goes on as if it were not there.
        if (!conditions_.empty()) conditions_.pop_back();
        return;
    }
    if (conditions_.empty()) return;
    Condition& top = conditions_.back();
    const bool outerAccepts = conditions_.size() < 2 || conditions_[conditions_.size() - 2].accept;
    if (name == "ELSE") {
        if (top.kind == CondKind::Else) return;
        if (top.kind == CondKind::ElseIf) {
            top.accept = false;
        } else if (outerAccepts) {
            top.accept = !top.accept;
        }
        top.kind = CondKind::Else;
        return;
    }
    // ELSEIF: only after {$IF} or {$ELSEIF}; once a branch was taken none
    // after it is.
    if (top.kind != CondKind::If && top.kind != CondKind::ElseIf) return;
    if (top.kind == CondKind::ElseIf) {
        top.accept = false;
    } else if (top.accept) {
        top.accept = false;
        top.kind = CondKind::ElseIf;
    } else if (outerAccepts && predicate(CondKind::If)) {
        top.accept = true;
        top.kind = CondKind::ElseIf;
    }
}

// At the "$" of a directive in text that is read; `style` is its comment's.
void Preprocessor::Directive(CommentStyle style) {
    commentStyle_ = style;
    const std::size_t dollar = pos_;
    Drop();  // "$"
    std::string name = ReadId();
    // Switches first: {$R+}, {$R+,Q-}, {$H+,$J-}.
    while (name.size() == 1 && (C() == '+' || C() == '-')) {
        SetSwitch(name[0], static_cast<char>(C()));
        Drop();
        name.clear();
        if (C() == ',') {
            Drop();
            name = ReadId();
            if (name.empty() && C() == '$' && !delphi_) {
                Drop();
                name = ReadId();
            }
        }
    }
    if (name.empty()) {
        ReadCommentRest();
        return;
    }
    if (IsConditional(name)) {
        Conditional(name);
        if (Accepting()) ReadCommentRest();
        return;
    }
    if (name == "I" || name == "INCLUDE") {
        IncludeDirective(frames_.back().file, dollar);
        return;
    }
    DirectiveByName(name);
    if (commentLevel_ > 0) ReadCommentRest();
    commentStyle_ = CommentStyle::None;
}

void Preprocessor::DirectiveByName(const std::string& name) {
    if (name == "DEFINE") {
        DefineDirective();
        return;
    }
    if (name == "UNDEF") {
        SkipSpace();
        const std::string symbol = ReadId();
        if (!symbol.empty()) symbols_->Undefine(symbol);
        return;
    }
    if (delphi_) {
        if (const char letter = SwitchLetter(name); letter != 0) SetSwitch(letter, ReadState());
        return;
    }
    // Global directives after the module's header are ignored, as the
    // compiler ignores them (with a warning).
    const bool global = global_ != GlobalPhase::Over;
    if (name == "MODE") {
        if (global && !modeSet_) ModeDirective();
        modeSet_ = true;
        return;
    }
    if (name == "MACRO") {
        const char state = ReadState();
        if (state != 0) macros_ = state == '+';
        return;
    }
    if (name == "MODESWITCH") {
        SkipSpace();
        const std::string which = ReadId();
        char state = ReadState();
        if (state == 0) state = '+';
        if (global && which == "NESTEDCOMMENTS") nestedComments_ = state == '+';
        return;
    }
    if (name == "INCLUDEPATH" || (name == "UNITPATH" && !delphi_)) {
        const std::string text = ReadCommentRest();
        if (!global) return;
        // Include folders stay as written (the compiler takes them from the
        // current folder); unit folders are the module's own folder's.
        const bool units = name == "UNITPATH";
        const std::string moduleFolder = units ? ExtractFileDir(files_.front().path) : "";
        std::size_t start = 0;
        while (start <= text.size()) {
            // On Unix the compiler splits a path list at ':' as well as ';'.
            const std::size_t end = std::min(text.find_first_of(";:", start), text.size());
            const std::string folder = Trim(std::string_view(text).substr(start, end - start));
            if (!folder.empty()) {
                if (!units) {
                    moduleIncludePaths_.push_back(folder);
                } else {
                    const bool absolute = folder.front() == '/';
                    std::string path = absolute ? std::string() : moduleFolder;
                    if (!path.empty() && path.back() != '/') path += '/';
                    moduleUnitPaths_.push_back(path + folder);
                }
            }
            start = end + 1;
        }
        return;
    }
    if (const char letter = SwitchLetter(name); letter != 0) SetSwitch(letter, ReadState());
}

void Preprocessor::DefineDirective() {
    SkipSpace();
    const std::string symbol = ReadId();
    if (symbol.empty()) return;
    if (!macros_) {
        symbols_->Define(symbol);
        return;
    }
    SkipSpace();
    if (C() != ':' || Ahead(1) != '=') {
        symbols_->Define(symbol);
        return;
    }
    Drop();
    Drop();
    SkipSpace();
    // The value runs to the directive's end; braces inside are counted, so
    // that a value may hold a comment.
    std::string value;
    int braces = 0;
    while (C() >= 0) {
        const char c = data_[pos_];
        if (commentStyle_ == CommentStyle::Brace && c == '}') {
            if (braces == 0) break;
            --braces;
        } else if (commentStyle_ == CommentStyle::Brace && c == '{') {
            ++braces;
        } else if (commentStyle_ == CommentStyle::Paren && c == '*' && Ahead(1) == ')') {
            break;
        }
        value += c;
        Drop();
    }
    symbols_->Define(symbol, std::move(value));
}

void Preprocessor::IncludeDirective(std::size_t file, std::size_t dollar) {
    SkipSpace();
    const std::string argument = ReadCommentRest();
    // A directive still open at the end of the text is the compiler's
    // "Unexpected end of file": it never acts on it. Followed, an {$I *}
    // there would read its own file again and again.
    if (!commentClosed_) return;
    std::string written = FirstArgument(argument);
    // {$I %DATE%} and the like insert a text, not a file.
    if (written.empty() || written[0] == '%') return;
    const std::string& including = files_[frames_.back().file].path;
    // "*" stands for the including file's name.
    if (written[0] == '*') {
        const std::string_view base = ExtractFileName(including);
        const std::string_view extension = ExtractFileExt(base);
        written = std::string(base.substr(0, base.size() - extension.size())) +
                  std::string(ExtractFileExt(written));
    }
    const std::string folder = ExtractFileDir(including);
    IncludePlaces places{folder, moduleIncludePaths_, settings_.includePaths};
    if (frames_.size() >= kMaxIncludeDepth) {
        // The compiler's error here is fatal. Reading on would also take
        // time that doubles with each level where a file names itself twice.
        includeProblems_.push_back(
            {PositionInFile(file, dollar), written, handedOut_ + out_.size(), true});
        stopped_ = true;
        return;
    }
    FileText text = SpareText();
    text.Reserve(kChunk);
    std::optional<FoundInclude> found =
        FindIncludeFile(reader_, written, places, {text.data.get(), kChunk}, includes_);
    if (!found) {
        spare_.push_back(std::move(text));
        includeProblems_.push_back(
            {PositionInFile(file, dollar), written, handedOut_ + out_.size()});
        return;
    }
    if (found->whole) {
        spare_.push_back(std::move(text));
    } else {
        text.size = found->firstSize;
    }
    files_.push_back({std::move(found->path),
                      found->whole ? FileText{} : std::move(text),
                      std::move(found->whole),
                      std::move(found->rest),
                      {},
                      0});
    EnterFile(files_.size() - 1);
}

void Preprocessor::ModeDirective() {
    SkipSpace();
    const std::string mode = LowerAsciiCopy(ReadId());
    if (IsKnownMode(mode)) SetMode(mode);
}

void Preprocessor::SetMode(const std::string& mode) {
    for (std::string_view symbol : ModeSymbols(mode_)) symbols_->Undefine(symbol);
    mode_ = mode;
    for (std::string_view symbol : ModeSymbols(mode_)) symbols_->Define(symbol);
    nestedComments_ = ModeNestsComments(mode_);
    const bool delphiLike = mode_ == "delphi" || mode_ == "delphiunicode";
    switchStates_['H' - 'A'] = delphiLike ? 1 : 0;
    switchStates_['V' - 'A'] = delphiLike || mode_ == "tp" ? 1 : 0;
}

void Preprocessor::SetSwitch(char letter, char state) {
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z' || (state != '+' && state != '-')) return;
    switchStates_[letter - 'A'] = state == '+' ? 1 : 0;
}

bool Preprocessor::CheckSwitch(char letter, char state) const {
    letter = UpperAscii(letter);
    if (letter < 'A' || letter > 'Z') return false;
    const bool on = switchStates_[letter - 'A'] != 0;
    return state == '+' ? on : !on;
}

// Counted on the first question, and on as more of the file is read; a
// break at the end of what is read waits for the next byte (CR LF).
const std::vector<std::size_t>& Preprocessor::LineStarts(std::size_t file) const {
    const LoadedFile& loaded = files_[file];
    std::vector<std::size_t>& starts = loaded.lineStarts;
    const char* const bytes = loaded.Data();
    if (starts.empty()) starts.push_back(0);
    const std::size_t end = loaded.Size() == 0 ? 0 : loaded.Size() - 1;
    if (loaded.linesCounted >= end) return starts;
    const std::size_t from = loaded.linesCounted;
    loaded.linesCounted = end;
    for (std::size_t i = from; i < end; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') continue;
        // CR LF and LF CR are one break each, as the compiler counts them.
        if ((bytes[i + 1] == '\n' || bytes[i + 1] == '\r') && bytes[i + 1] != c) {
            ++i;
            loaded.linesCounted = std::max(loaded.linesCounted, i + 1);
        }
        starts.push_back(i + 1);
    }
    return starts;
}

SourcePosition Preprocessor::PositionInFile(std::size_t file, std::size_t offset) const {
    const std::vector<std::size_t>& starts = LineStarts(file);
    const auto line = std::upper_bound(starts.begin(), starts.end(), offset);
    SourcePosition position;
    position.file = file;
    position.line = static_cast<std::size_t>(line - starts.begin());
    position.column = offset - *(line - 1) + 1;
    return position;
}

SourcePosition Preprocessor::PositionOf(std::size_t offset) const {
    SourcePosition position;
    if (segments_.empty()) return position;
    auto segment =
        std::upper_bound(segments_.begin(), segments_.end(), offset,
                         [](std::size_t value, const Segment& s) { return value < s.outOffset; });
    if (segment != segments_.begin()) --segment;
    return PositionInFile(segment->file, segment->inOffset + (offset - segment->outOffset));
}

}  // namespace pasdeps
