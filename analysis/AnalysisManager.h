#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/AnalysisObjects.h"
#include "platform/StringList.h"

namespace pasdeps {

// Reads the uses clauses of one unit, line by line: the first clause found goes
// to the interface list, the second to the implementation list, wherever they stand. A
// clause runs from the line holding "USES" (any case, anywhere) to the first of
// its lines holding a ";".
class UsesReader {
public:
    UsesReader(TModuleList& interfaceUses, TModuleList& implementationUses)
        : interfaceUses_(interfaceUses), implementationUses_(implementationUses) {}

    // Handles one line; returns true once both clauses are complete, after
    // which no further line can change the result.
    bool Feed(std::string_view line);
    bool Finished() const noexcept { return state_ == State::Finished; }
    // True between clauses, when only a line holding "USES" changes anything.
    bool Seeking() const noexcept {
        return state_ == State::SeekingFirst || state_ == State::SeekingSecond;
    }

private:
    enum class State { SeekingFirst, InFirst, SeekingSecond, InSecond, Finished };
    State state_ = State::SeekingFirst;
    TModuleList& interfaceUses_;       // not owned
    TModuleList& implementationUses_;  // not owned
};

// Turns a folder into an analysis result: one module per ".pas" file below it.
class TAnalysisManager {
public:
    static constexpr const char* kLiveName = "TAnalysisManager";  // in the leak report
    TAnalysisManager();
    ~TAnalysisManager();

    // A new list owned by the caller, or none when `folder` is no existing
    // folder. Raises EFOpenError for a file that cannot be read; nothing built
    // so far is kept then.
    std::unique_ptr<TModuleList> AnalyzeDirectory(const std::string& folder);

    // The same, and hands back the path of every module's file, in list order.
    std::unique_ptr<TModuleList> AnalyzeDirectory(const std::string& folder,
                                                  TStringList* scannedPaths);

    // The cleaned text after "UNIT" on the first line holding it, or nothing.
    std::optional<std::string> ReadUnitName(const TStringList* lines);

    // Clears the module's clauses and fills them from the lines.
    void ReadUses(const TStringList* lines, TModule* module);

    // Appends one name-only module per comma-separated piece of `text`.
    void ParseModuleNames(std::string_view text, TModuleList* list);

    // How many threads read the files: 0 means one per processor. The result
    // does not depend on it.
    int ReaderThreads = 0;

    // What the last AnalyzeDirectory could not see: one message per folder
    // below the analysed one that could not be listed. Its result is then
    // incomplete, and a caller should say so.
    TStringList UnlistedFolders;

private:
    [[no_unique_address]] live::Tracked<TAnalysisManager> tracked_;
};

// Reads the module of the file at `path` from `reader`, already opened on the
// file's bytes, as AnalyzeDirectory reads each file.
std::unique_ptr<TModule> ReadModuleFromReader(const std::string& path, LineReader& reader);

// The unit name a single line gives, if it holds "UNIT".
std::optional<std::string> UnitNameFromLine(std::string_view line);

// A name as the analysis stores it: every ";" removed, bytes 0..32 trimmed.
std::string CleanName(std::string_view text);

// The module name of a file with no "UNIT" line: its file name without folder
// and without ".pas".
std::string NameFromPath(std::string_view path);

}  // namespace pasdeps
