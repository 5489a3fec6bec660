#include "analysis/FolderAnalysis.h"

#include <algorithm>
#include <cstring>

#include "analysis/AnalysisManager.h"
#include "analysis/GraphReading.h"
#include "analysis/ParallelReading.h"
#include "analysis/UnitGraphBuilder.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

constexpr std::string_view kTreeExtension = ".pas";

// One reading of a file for two readers, one after the other: the first gets
// the file's bytes and they are kept; the second gets the kept bytes again,
// then whatever the first did not need, from the file.
class SharedReading {
public:
    void Start(ByteSource& file) {
        file_ = &file;
        kept_.clear();
        fileEnded_ = false;
        replayed_ = 0;
    }
    ByteSource& First() { return first_; }
    ByteSource& Second() { return second_; }

private:
    std::size_t ReadFile(char* into, std::size_t capacity) {
        if (fileEnded_) return 0;
        const std::size_t count = file_->Read(into, capacity);
        // Only an empty read ends a file: pipes, FIFOs and network file
        // systems give less than asked long before the end.
        if (count == 0) fileEnded_ = true;
        return count;
    }

    class Recorder : public ByteSource {
    public:
        explicit Recorder(SharedReading& reading) : reading_(reading) {}
        std::size_t Read(char* into, std::size_t capacity) override {
            const std::size_t count = reading_.ReadFile(into, capacity);
            reading_.kept_.append(into, count);
            return count;
        }
        const std::string& Path() const override { return reading_.file_->Path(); }

    private:
        SharedReading& reading_;
    };

    class Replayer : public ByteSource {
    public:
        explicit Replayer(SharedReading& reading) : reading_(reading) {}
        std::size_t Read(char* into, std::size_t capacity) override {
            const std::size_t kept = reading_.kept_.size() - reading_.replayed_;
            const std::size_t copied = std::min(kept, capacity);
            std::memcpy(into, reading_.kept_.data() + reading_.replayed_, copied);
            reading_.replayed_ += copied;
            // Fewer bytes than asked are no end; the file is read only once
            // the kept bytes are used up, so a reader that is done before
            // then never waits on a pipe for bytes it does not need.
            if (copied > 0) return copied;
            return reading_.ReadFile(into, capacity);
        }
        const std::string& Path() const override { return reading_.file_->Path(); }

    private:
        SharedReading& reading_;
    };

    ByteSource* file_ = nullptr;  // not owned
    std::string kept_;            // what the first reader was given
    bool fileEnded_ = false;
    std::size_t replayed_ = 0;  // how much of kept_ the second reader has had
    Recorder first_{*this};
    Replayer second_{*this};
};

// What one reading thread keeps from file to file.
struct JointReader {
    FileByteSource file;
    SharedReading shared;
    LineReader lines;
    PascalLexer lexer;
};

struct JointResult {
    std::unique_ptr<TModule> treeModule;  // for files whose name ends exactly in ".pas"
    ModuleSource graphModule;
};

bool IsTreeSource(std::string_view path) {
    return ExtractFileExt(ExtractFileName(path)) == kTreeExtension;
}

}  // namespace

FolderAnalysis AnalyzeFolder(const std::string& folder, const UnitGraphOptions& options) {
    AnalysisProgress* const progress = options.progress;
    PathFeed feed;
    TStringList unlisted;
    const auto scan = [&](PathFeed& found) { ScanGraphSources(folder, found, unlisted, progress); };
    const auto readOne = [progress](const std::string& path, JointReader& reader) {
        ThrowIfCancelled(progress);
        JointResult result;
        reader.file.Open(path);
        reader.shared.Start(reader.file);
        if (IsTreeSource(path)) {
            reader.lines.Open(reader.shared.First());
            result.treeModule = ReadModuleFromReader(path, reader.lines);
        }
        result.graphModule = ReadModuleSource(reader.shared.Second(), reader.lexer);
        reader.file.Close();
        if (progress != nullptr) progress->filesRead.fetch_add(1, std::memory_order_relaxed);
        return result;
    };
    std::vector<JointResult> read =
        ReadWhileScanning<JointResult, JointReader>(scan, feed, options.readerThreads, readOne);
    const TStringList paths = feed.TakeAll();

    FolderAnalysis analysis;
    std::vector<ModuleSource> sources;
    sources.reserve(read.size());
    if (DirectoryExists(folder)) analysis.modules = std::make_unique<TModuleList>();
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].treeModule && analysis.modules) {
            analysis.modules->Add(std::move(read[i].treeModule));
            analysis.modulePaths.Add(paths[static_cast<int>(i)]);
        }
        sources.push_back(std::move(read[i].graphModule));
    }
    analysis.graph = BuildUnitGraph(sources, paths, options.scopeNames, progress);
    for (const std::string& message : unlisted) analysis.graph.unlistedFolders.push_back(message);
    return analysis;
}

}  // namespace pasdeps
