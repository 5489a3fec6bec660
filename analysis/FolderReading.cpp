#include "analysis/FolderReading.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "analysis/AnalysisManager.h"
#include "analysis/AsciiCase.h"
#include "analysis/CompilerSettings.h"
#include "analysis/CompilerSymbols.h"
#include "analysis/IncludeSearch.h"
#include "analysis/Preprocessor.h"
#include "analysis/ScanDirectory.h"
#include "platform/ByteSource.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

// One read of a file for two readers: the bytes read from the file are kept,
// and each reader has a cursor over them, so the file is read once, only as
// far as the reader that goes furthest needs.
class SharedFile {
public:
    void Start(ByteSource& file) {
        file_ = &file;
        keptSize_ = 0;
        fileEnded_ = false;
        first_.Reset();
        second_.Reset();
    }
    ByteSource& First() { return first_; }
    ByteSource& Second() { return second_; }

private:
    class Cursor : public ByteSource {
    public:
        explicit Cursor(SharedFile& shared) : shared_(shared) {}
        void Reset() { at_ = 0; }
        std::size_t Read(char* into, std::size_t capacity) override {
            if (at_ == shared_.keptSize_ && !shared_.ReadMore(capacity)) return 0;
            // Fewer bytes than asked are no end (see ByteSource::Read).
            const std::size_t copied = std::min(shared_.keptSize_ - at_, capacity);
            std::memcpy(into, shared_.kept_.get() + at_, copied);
            at_ += copied;
            return copied;
        }
        const std::string& Path() const override { return shared_.file_->Path(); }

    private:
        SharedFile& shared_;
        std::size_t at_ = 0;  // how much of kept_ this reader has had
    };

    // Appends up to `count` bytes of the file to kept_; false at its end.
    bool ReadMore(std::size_t count) {
        if (fileEnded_) return false;
        if (keptCapacity_ - keptSize_ < count) {
            // Grown without filling: the bytes are read over at once.
            const std::size_t capacity = std::max(keptSize_ + count, keptCapacity_ * 2);
            auto grown = std::make_unique_for_overwrite<char[]>(capacity);
            if (keptSize_ > 0) std::memcpy(grown.get(), kept_.get(), keptSize_);
            kept_ = std::move(grown);
            keptCapacity_ = capacity;
        }
        const std::size_t got = file_->Read(kept_.get() + keptSize_, count);
        keptSize_ += got;
        // Only an empty read ends a file: pipes, FIFOs and network file
        // systems give less than asked long before the end.
        if (got == 0) fileEnded_ = true;
        return got > 0;
    }

    ByteSource* file_ = nullptr;    // not owned
    std::unique_ptr<char[]> kept_;  // kept from file to file
    std::size_t keptSize_ = 0;
    std::size_t keptCapacity_ = 0;
    bool fileEnded_ = false;
    Cursor first_{*this};
    Cursor second_{*this};
};

// What one reading thread keeps from file to file.
struct SourceReaders {
    FileByteSource file;
    SharedFile shared;
    LineReader lines;
    PascalLexer lexer;
    // The compiler's reading, made on the thread's first file when asked for.
    DiskSourceFiles files;
    std::unique_ptr<Preprocessor> preprocessor;
};

// What every reading thread shares.
struct ReadingSetup {
    const FolderReadingOptions& options;
    const CompilerSettings* compiler;  // when the compiler's reading is asked for
    const SymbolTable& startSymbols;
    IncludeFileCache& includes;
};

SourceReading ReadSource(const std::string& path, const ReadingSetup& setup,
                         SourceReaders& readers) {
    const FolderReadingOptions& options = setup.options;
    ThrowIfCancelled(options.progress);
    SourceReading read;
    const bool tree = options.tree && IsTreeSourceName(ExtractFileName(path));
    const bool preprocessed = options.graph && setup.compiler != nullptr;
    if (preprocessed) {
        if (!readers.preprocessor) {
            readers.preprocessor = std::make_unique<Preprocessor>(
                *setup.compiler, setup.startSymbols, readers.files, &setup.includes);
        }
        read.graphModule = ReadPreprocessedModule(path, *readers.preprocessor, readers.lexer);
        if (!tree) {
            if (options.progress != nullptr) {
                options.progress->filesRead.fetch_add(1, std::memory_order_relaxed);
            }
            return read;
        }
    }
    readers.file.Open(path);
    ByteSource* treeBytes = &readers.file;
    ByteSource* graphBytes = &readers.file;
    if (tree && options.graph && !preprocessed) {
        readers.shared.Start(readers.file);
        treeBytes = &readers.shared.First();
        graphBytes = &readers.shared.Second();
    }
    if (tree) {
        readers.lines.Open(*treeBytes);
        read.treeModule = ReadModuleFromReader(path, readers.lines);
    }
    if (options.graph && !preprocessed) {
        read.graphModule = ReadModuleSource(*graphBytes, readers.lexer);
    }
    readers.file.Close();
    if (options.progress != nullptr) {
        options.progress->filesRead.fetch_add(1, std::memory_order_relaxed);
    }
    return read;
}

}  // namespace

bool IsTreeSourceName(std::string_view entryName) {
    return ExtractFileExt(entryName) == kTreeSourceExtension;
}

bool IsGraphSourceName(std::string_view entryName) {
    static constexpr std::array<std::string_view, 5> kExtensions = {".pas", ".pp", ".p", ".lpr",
                                                                    ".dpr"};
    const std::string_view extension = ExtractFileExt(entryName);
    for (std::string_view known : kExtensions) {
        if (EqualsIgnoringAsciiCase(extension, known)) return true;
    }
    return false;
}

ModuleSource ReadPreprocessedModule(const std::string& path, Preprocessor& preprocessor,
                                    PascalLexer& lexer) {
    preprocessor.Open(path);
    ModuleSource module = ReadModuleSource(preprocessor, lexer);
    for (ClauseError& error : module.clauseErrors) {
        const SourcePosition where = preprocessor.PositionOf(error.offset);
        error.line = where.line;
        if (where.file != 0) error.file = preprocessor.FilePath(where.file);
    }
    for (const IncludeProblem& problem : preprocessor.IncludeProblems()) {
        module.readingWarnings.push_back("warning: " + preprocessor.FilePath(problem.where.file) +
                                         ":" + std::to_string(problem.where.line) +
                                         ": cannot open include file \"" + problem.name + "\"");
    }
    module.unknownConditions = preprocessor.UnknownConditions();
    return module;
}

FolderReading ReadFolder(const std::string& folder, const FolderReadingOptions& options) {
    const CompilerSettings* const compiler =
        options.compiler != nullptr && options.compiler->CompilerReading() ? options.compiler
                                                                           : nullptr;
    // Built once; each module's own {$DEFINE}s go into a table over it.
    const SymbolTable startSymbols =
        compiler != nullptr ? StartingSymbols(*compiler) : SymbolTable();
    IncludeFileCache includes;
    const ReadingSetup setup{options, compiler, startSymbols, includes};
    FolderReading reading;
    PathFeed feed;
    const auto scan = [&](PathFeed& found) {
        ScanDirectory(
            folder, true,
            [&](std::string path) {
                ThrowIfCancelled(options.progress);
                found.Add(std::move(path));
            },
            options.graph ? IsGraphSourceName : IsTreeSourceName, &reading.unlistedFolders);
    };
    const auto readOne = [&](const std::string& path, SourceReaders& readers) {
        SourceReading read = ReadSource(path, setup, readers);
        if (options.followUp) options.followUp(path, read, feed);
        return read;
    };
    reading.files =
        ReadWhileScanning<SourceReading, SourceReaders>(scan, feed, options.readerThreads, readOne);
    reading.paths = feed.TakeAll();
    return reading;
}

}  // namespace pasdeps
