#pragma once

// The compiler's reading of one module, between the file and the lexer: the
// conditional directives are evaluated, include files spliced in where they
// are named, and what the compiler would not read is left out. The text
// yielded is the text read, each run of comments, directives and skipped text
// one blank; every offset in it maps back to a file, a line and a column.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/CompilerSettings.h"
#include "analysis/CompilerSymbols.h"
#include "analysis/DirectiveExpression.h"
#include "analysis/IncludeSearch.h"
#include "platform/ByteSource.h"

namespace pasdeps {

struct SourcePosition {
    std::size_t file = 0;  // index into the preprocessor's files: 0 is the module's own
    std::size_t line = 1;
    std::size_t column = 1;  // in bytes, from 1
};

// An {$I} whose file is found nowhere (or cannot be read); reading goes on
// after it as if it named an empty file.
struct IncludeProblem {
    SourcePosition where;  // the "$" of the directive
    std::string name;      // as written, quotes removed
    // Where the text yielded goes on after the directive: orders the problem
    // among the tokens read.
    std::size_t offset = 0;
    // Found, but nested deeper than the compiler goes: there it gives up on
    // the module, so the reading ends at this directive.
    bool tooDeep = false;
};

class Preprocessor : public ByteSource {
public:
    // `startSymbols` (see StartingSymbols), `files` and `includes` must
    // outlive the preprocessor; one preprocessor reads many modules, one after
    // another. `includes`, when given, may be shared with other preprocessors
    // reading the same files.
    Preprocessor(const CompilerSettings& settings, const SymbolTable& startSymbols,
                 SourceFileReader& files, IncludeFileCache* includes = nullptr);
    ~Preprocessor() override;
    Preprocessor(const Preprocessor&) = delete;
    Preprocessor& operator=(const Preprocessor&) = delete;

    // Starts on the module at `path`. Raises EFOpenError when it cannot be
    // read; a missing file says so as the system would.
    void Open(const std::string& path);
    // Starts on a module whose bytes the caller has read already.
    void Open(const std::string& path, std::string bytes);

    std::size_t Read(char* into, std::size_t capacity) override;
    const std::string& Path() const override;

    // Where the byte at `offset` of the text yielded so far comes from.
    SourcePosition PositionOf(std::size_t offset) const;

    // The module's file (0) and the include files opened, in the order opened.
    std::size_t FileCount() const { return files_.size(); }
    const std::string& FilePath(std::size_t file) const { return files_[file].path; }

    const std::vector<IncludeProblem>& IncludeProblems() const { return includeProblems_; }

    // The folders the module's {$UNITPATH} directives name, relative ones
    // taken from the module's own folder, in the order named. The compiler
    // looks in them for the units this module names, and only those.
    const std::vector<std::string>& ModuleUnitPaths() const { return moduleUnitPaths_; }

    // Conditions the compiler would evaluate that could not be (declared(),
    // a Pascal constant...); each took the branch the settings choose.
    std::size_t UnknownConditions() const { return unknownConditions_; }

private:
    // A file's bytes as far as read, grown without the zero filling of a
    // string's resize. Kept from module to module: each module opens dozens
    // of include files, and filling fresh memory for each cost more than
    // reading them.
    struct FileText {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t capacity = 0;
        void Reserve(std::size_t more);  // room for `more` bytes after `size`
    };
    struct LoadedFile {
        std::string path;
        FileText bytes;                            // read so far, unless `whole`
        std::shared_ptr<const std::string> whole;  // an include file the cache holds
        const char* Data() const { return whole ? whole->data() : bytes.data.get(); }
        std::size_t Size() const { return whole ? whole->size() : bytes.size; }
        std::unique_ptr<ByteSource> rest;             // what is not read yet; none once all is
        mutable std::vector<std::size_t> lineStarts;  // of bytes[0, linesCounted)
        mutable std::size_t linesCounted = 0;
    };
    struct Frame {
        std::size_t file = 0;
        std::size_t pos = 0;
    };
    // From `outOffset` on, the text yielded is the bytes of `file` from
    // `inOffset` on.
    struct Segment {
        std::size_t outOffset = 0;
        std::size_t file = 0;
        std::size_t inOffset = 0;
    };
    enum class CondKind : unsigned char { IfDef, IfNDef, IfOpt, If, ElseIf, Else };
    struct Condition {
        CondKind kind;
        bool accept;
    };
    enum class CommentStyle : unsigned char { None, Brace, Paren };
    // How far the module's header has been read: the compiler takes global
    // directives ({$MODE}, {$MODESWITCH}, {$INCLUDEPATH}, {$UNITPATH}) only up to the
    // token after a unit's "interface" or after a program's header.
    enum class GlobalPhase : unsigned char { Start, UnitHeader, ProgramHeader, LastToken, Over };

    void Start(const std::string& path, std::string_view bytes, std::unique_ptr<ByteSource> rest);
    FileText SpareText();
    void Produce(std::size_t wanted);

    // The byte at the reading position of the innermost file, -1 at its end.
    // Files are read a chunk at a time, as far as the reading gets.
    int C() {
        if (pos_ >= size_ && !ReadMore(1)) return -1;
        return static_cast<unsigned char>(data_[pos_]);
    }
    int Ahead(std::size_t count) {
        if (pos_ + count >= size_ && !ReadMore(count + 1)) return -1;
        return static_cast<unsigned char>(data_[pos_ + count]);
    }
    // Reads on in the innermost file until `count` bytes stand from the
    // reading position; false when the file ends first.
    bool ReadMore(std::size_t count);
    // At the end of what is read of the innermost file: reads on, or goes
    // back to the file that included it. False at the end of the module.
    bool MoreText();
    void Keep() { KeepRun(1); }
    void KeepRun(std::size_t count) {
        if (dropping_) Resume();
        out_.append(data_ + pos_, count);
        pos_ += count;
    }
    void Drop() { DropRun(1); }
    // A run of text left out is one blank, so that the tokens around it stay
    // apart, and the lexer does not read it over.
    void DropRun(std::size_t count) {
        pos_ += count;
        if (dropping_ || count == 0) return;
        out_ += ' ';
        dropping_ = true;
    }
    // After text left out: where the text yielded goes on in the file.
    void Resume();
    // At the end of an include file: back to the file that included it.
    // False at the end of the module.
    bool LeaveFile();
    void EnterFile(std::size_t file);
    void SyncFrame();

    bool Accepting() const { return conditions_.empty() || conditions_.back().accept; }

    void ActiveStep();
    bool GlobalStep();
    void CopyString();
    void SkipBraceComment();
    void SkipParenComment();
    void SkipLineComment();
    bool SkipUntilDirective();

    void IncCommentLevel();
    void DecCommentLevel();

    void Directive(CommentStyle style);
    void DirectiveByName(const std::string& name);
    bool IsConditional(const std::string& name) const;
    void Conditional(const std::string& name);
    std::string ReadCommentRest();
    std::string ReadId();
    void SkipSpace();
    char ReadState();
    std::string ReadExpressionText();
    bool TakeTruth(Truth truth);

    void DefineDirective();
    void IncludeDirective(std::size_t file, std::size_t dollar);
    void ModeDirective();
    void SetMode(const std::string& mode);
    void SetSwitch(char letter, char state);
    bool CheckSwitch(char letter, char state) const;

    const std::vector<std::size_t>& LineStarts(std::size_t file) const;
    SourcePosition PositionInFile(std::size_t file, std::size_t offset) const;

    const CompilerSettings& settings_;
    const SymbolTable& startSymbols_;
    SourceFileReader& reader_;
    IncludeFileCache* includes_;  // not owned; may be null

    std::vector<LoadedFile> files_;
    std::vector<FileText> spare_;  // of the modules read before
    std::vector<Frame> frames_;
    std::vector<Segment> segments_;
    std::vector<Condition> conditions_;
    std::vector<std::string> moduleIncludePaths_;
    std::vector<std::string> moduleUnitPaths_;
    std::vector<IncludeProblem> includeProblems_;
    std::size_t unknownConditions_ = 0;
    std::unique_ptr<SymbolTable> symbols_;
    std::string mode_;
    bool nestedComments_ = true;
    bool macros_ = false;
    bool delphi_ = false;
    GlobalPhase global_ = GlobalPhase::Start;
    bool modeSet_ = false;                        // the compiler takes one {$MODE} a module
    std::array<signed char, 26> switchStates_{};  // 1 on, 0 off

    CommentStyle commentStyle_ = CommentStyle::None;
    int commentLevel_ = 0;

    // The innermost file, cached from its frame.
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;

    std::string out_;        // yielded text not yet handed out, from outPos_
    bool dropping_ = false;  // out_ ends in the blank of a run left out
    std::size_t outPos_ = 0;
    std::size_t handedOut_ = 0;  // bytes before out_[0]
    bool ended_ = true;
    bool stopped_ = false;        // the compiler would give up here: nothing more is read
    bool commentClosed_ = false;  // whether ReadCommentRest met the comment's end
};

}  // namespace pasdeps
