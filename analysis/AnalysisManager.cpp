#include "analysis/AnalysisManager.h"

#include <algorithm>
#include <array>

#include "analysis/FolderReading.h"
#include "platform/FileRoutines.h"
#include "platform/TextRoutines.h"

namespace pasdeps {

namespace {

constexpr std::string_view kUnitKeyword = "UNIT";
constexpr std::string_view kUsesKeyword = "USES";
constexpr std::size_t kKeywordLength = 4;

// The line's text after `keyword`, case unchanged, or nothing when the line
// does not hold it.
std::optional<std::string_view> TextAfterKeyword(std::string_view line, std::string_view keyword) {
    const std::size_t position = PosKeyword(keyword, line);
    if (position == 0) return std::nullopt;
    return line.substr(position - 1 + kKeywordLength);
}

bool HoldsSemicolon(std::string_view line) { return line.find(';') != std::string_view::npos; }

// A cleaned name as a view: into `text` itself when it holds no ";" (nearly
// always), else into what it appends to `cleaned`, which must not move it:
// the caller reserves room for every name of a line.
std::string_view CleanedName(std::string_view text, std::string& cleaned) {
    if (text.find(';') == std::string_view::npos) return TrimControlsAndBlanks(text);
    const std::size_t start = cleaned.size();
    for (const char c : text) {
        if (c != ';') cleaned.push_back(c);
    }
    return TrimControlsAndBlanks(std::string_view(cleaned).substr(start));
}

void AppendNames(std::string_view text, TModuleList& list) {
    // The first line of a clause usually holds all of it; later lines let the
    // list grow as it will, so a clause of many lines stays linear.
    if (list.Count() == 0) {
        list.Reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    }
    // The names become shared texts a batch at a time (SharedText::MakeAll).
    // Names cleaned of ";" are no longer than their pieces of the text.
    constexpr std::size_t kBatch = 16;
    std::string cleaned;
    std::array<std::string_view, kBatch> names;
    std::array<SharedText, kBatch> shared;
    std::size_t count = 0;
    const auto flush = [&] {
        SharedText::MakeAll({names.data(), count}, {shared.data(), count});
        for (std::size_t i = 0; i < count; ++i) list.Add(std::make_unique<TModule>(shared[i]));
        count = 0;
    };
    const auto append = [&](std::string_view piece) {
        if (cleaned.capacity() < text.size() && piece.find(';') != std::string_view::npos)
            cleaned.reserve(text.size());
        names[count] = CleanedName(piece, cleaned);
        if (++count == kBatch) flush();
    };
    std::size_t start = 0;
    for (std::size_t comma = text.find(','); comma != std::string_view::npos;
         comma = text.find(',', start)) {
        append(text.substr(start, comma - start));
        start = comma + 1;
    }
    // An empty rest (nothing after the last comma) gives no name; blanks do.
    if (start < text.size()) append(text.substr(start));
    flush();
}

}  // namespace

// Reads only as far as needed: past the unit line and the second clause,
// nothing more in the file can change its module. The clauses may come before
// the unit line, so they are collected apart and handed to the module once its
// name is known.
std::unique_ptr<TModule> ReadModuleFromReader(const std::string& path, LineReader& reader) {
    std::optional<std::string> unitName;
    TModuleList interfaceUses;
    TModuleList implementationUses;
    UsesReader uses(interfaceUses, implementationUses);
    std::string_view line;
    for (;;) {
        if (unitName && uses.Seeking()) reader.SkipLinesWithout(kUsesKeyword);
        if (!reader.Next(line)) break;
        if (!unitName) unitName = UnitNameFromLine(line);
        const bool clausesDone = uses.Feed(line);
        if (unitName && clausesDone) break;
    }
    auto module = std::make_unique<TModule>(unitName ? std::move(*unitName) : NameFromPath(path));
    module->InterfaceUses = std::move(interfaceUses);
    module->ImplementationUses = std::move(implementationUses);
    return module;
}

std::string CleanName(std::string_view text) {
    std::string scratch;
    return std::string(CleanedName(text, scratch));
}

std::optional<std::string> UnitNameFromLine(std::string_view line) {
    const auto rest = TextAfterKeyword(line, kUnitKeyword);
    if (!rest) return std::nullopt;
    return CleanName(*rest);
}

std::string NameFromPath(std::string_view path) {
    std::string_view name = ExtractFileName(path);
    if (name.ends_with(kTreeSourceExtension)) name.remove_suffix(kTreeSourceExtension.size());
    return std::string(name);
}

bool UsesReader::Feed(std::string_view line) {
    switch (state_) {
        case State::SeekingFirst:
        case State::SeekingSecond: {
            const auto rest = TextAfterKeyword(line, kUsesKeyword);
            if (!rest) break;
            const bool first = state_ == State::SeekingFirst;
            AppendNames(*rest, first ? interfaceUses_ : implementationUses_);
            if (HoldsSemicolon(line)) {
                state_ = first ? State::SeekingSecond : State::Finished;
            } else {
                state_ = first ? State::InFirst : State::InSecond;
            }
            break;
        }
        case State::InFirst:
        case State::InSecond: {
            const bool first = state_ == State::InFirst;
            AppendNames(line, first ? interfaceUses_ : implementationUses_);
            if (HoldsSemicolon(line)) state_ = first ? State::SeekingSecond : State::Finished;
            break;
        }
        case State::Finished:
            break;
    }
    return Finished();
}

TAnalysisManager::TAnalysisManager() = default;
TAnalysisManager::~TAnalysisManager() = default;

std::unique_ptr<TModuleList> TAnalysisManager::AnalyzeDirectory(const std::string& folder) {
    return AnalyzeDirectory(folder, nullptr);
}

std::unique_ptr<TModuleList> TAnalysisManager::AnalyzeDirectory(const std::string& folder,
                                                                TStringList* scannedPaths) {
    UnlistedFolders.Clear();
    if (!DirectoryExists(folder)) return nullptr;

    FolderReadingOptions options;
    options.tree = true;
    options.readerThreads = ReaderThreads;
    FolderReading reading = ReadFolder(folder, options);
    auto modules = std::make_unique<TModuleList>();
    modules->Reserve(reading.files.size());
    for (SourceReading& file : reading.files) modules->Add(std::move(file.treeModule));
    UnlistedFolders = std::move(reading.unlistedFolders);
    if (scannedPaths != nullptr) *scannedPaths = std::move(reading.paths);
    return modules;
}

std::optional<std::string> TAnalysisManager::ReadUnitName(const TStringList* lines) {
    if (lines == nullptr) return std::nullopt;
    for (const std::string& line : *lines) {
        if (auto name = UnitNameFromLine(line)) return name;
    }
    return std::nullopt;
}

void TAnalysisManager::ReadUses(const TStringList* lines, TModule* module) {
    if (lines == nullptr || module == nullptr) return;
    module->InterfaceUses.Clear();
    module->ImplementationUses.Clear();
    UsesReader reader(module->InterfaceUses, module->ImplementationUses);
    for (const std::string& line : *lines) {
        if (reader.Feed(line)) break;
    }
}

void TAnalysisManager::ParseModuleNames(std::string_view text, TModuleList* list) {
    if (list == nullptr) return;
    AppendNames(text, *list);
}

}  // namespace pasdeps
