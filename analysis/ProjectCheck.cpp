#include "analysis/ProjectCheck.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>

#include "analysis/AsciiCase.h"
#include "analysis/UnitGraphBuilder.h"

namespace pasdeps {

std::string_view ProblemKindName(ProblemKind kind) {
    switch (kind) {
        case ProblemKind::MissingUnit:
            return "missing_unit";
        case ProblemKind::Circular:
            return "circular";
        case ProblemKind::MissingInclude:
            return "missing_include";
    }
    return {};
}

namespace {

enum class LoadState : unsigned char { Registered, Missing, Compiling, Compiled };

struct ModuleSlot {
    LoadState state = LoadState::Registered;
    // Loading the units of its interface clause: until they are loaded, no
    // other module can use its interface.
    bool inInterface = false;
    // The module that asked for it last; a circular reference is a chain of
    // interface clauses back to the module named.
    std::optional<std::size_t> loadedFrom;
    std::string spelled;  // as the first clause that named it wrote it
    std::string inFile;
    std::optional<std::size_t> loaded;  // index into ProjectCheck::modules
    std::optional<CompilerModule> module;
};

// A step of a module's text, in text order.
struct Step {
    std::size_t offset = 0;
    enum Kind : unsigned char { Include, Clause } kind = Clause;
    std::size_t index = 0;
};

// Each recompilation needs a unit that was not yet loading, so the depth is
// bounded by the number of units; this bound only guards the stack.
constexpr std::size_t kDeepestNesting = 20000;

class Loader {
public:
    Loader(const ProjectCheckOptions& options, ProjectCheck& result)
        : search_(options.search),
          reader_(options.compiler),
          result_(result),
          progress_(options.progress) {
        delphi_ = options.search.family == CompilerFamily::Delphi;
        unitsMayBeElsewhere_ = options.unitsMayBeElsewhere;
    }

    void LoadMain(const std::string& path) {
        slots_.emplace_back();
        ModuleSlot& main = slots_.back();
        main.module = Read(path);
        main.spelled = main.module->name;
        if (!main.module->name.empty()) byName_[LowerAsciiCopy(main.module->name)] = 0;
        main.loaded = Record(*main.module, path, false);
        Compile(0);
        result_.unknownConditions = reader_.UnknownConditions();
    }

private:
    CompilerModule Read(const std::string& path) {
        ThrowIfCancelled(progress_);
        CompilerModule module = reader_.Read(path);
        if (progress_ != nullptr) ++progress_->filesRead;
        return module;
    }

    std::size_t Record(const CompilerModule& module, const std::string& path, bool compiledOnly) {
        // A program without a header goes by its file's name.
        std::string name =
            module.hasHeader ? module.name : std::filesystem::path(path).stem().string();
        LoadedModule loaded{std::move(name), path, module.kind, compiledOnly, {}};
        for (const ModuleClause& clause : module.clauses) {
            for (const ClauseEntry& entry : clause.entries) {
                loaded.uses.push_back({entry.name, clause.section});
            }
        }
        result_.modules.push_back(std::move(loaded));
        return result_.modules.size() - 1;
    }

    const std::string& UserName(std::size_t slot) const {
        static const std::string kProgram = "Program";
        const CompilerModule& module = *slots_[slot].module;
        return module.hasHeader ? module.name : kProgram;
    }

    std::span<const std::string> UnitPathsOf(std::size_t slot) const {
        return slots_[slot].module->unitPaths;
    }

    // `slot`: the module being compiled, whose text names the problem.
    void AddProblem(std::size_t slot, ProblemKind kind, const SourcePlace& at, std::string message,
                    std::vector<std::string> units) {
        if (!seen_.emplace(at.file, at.line, at.column, message).second) return;
        result_.problems.push_back(
            {kind, at, std::move(message), std::move(units), slots_[slot].loaded.value_or(0)});
    }

    void Compile(std::size_t slot) {
        if (++nesting_ > kDeepestNesting) {
            --nesting_;
            return;
        }
        // The module's own text, kept apart from the slot: a second
        // compilation from inside this one replaces nothing, but the copy
        // keeps this frame independent of it.
        const CompilerModule module = *slots_[slot].module;
        slots_[slot].state = LoadState::Compiling;
        slots_[slot].inInterface = std::any_of(
            module.clauses.begin(), module.clauses.end(),
            [](const ModuleClause& clause) { return clause.section == UsesSection::Interface; });
        std::vector<Step> steps;
        for (std::size_t i = 0; i < module.missingIncludes.size(); ++i) {
            steps.push_back({module.missingIncludes[i].offset, Step::Include, i});
        }
        for (std::size_t i = 0; i < module.clauses.size(); ++i) {
            steps.push_back({module.clauses[i].offset, Step::Clause, i});
        }
        std::stable_sort(steps.begin(), steps.end(),
                         [](const Step& a, const Step& b) { return a.offset < b.offset; });
        bool stopped = false;
        for (const Step& step : steps) {
            if (step.kind == Step::Include) {
                const MissingInclude& include = module.missingIncludes[step.index];
                // Free Pascal's text for too deep an include, whose number
                // is not the limit it applies (32).
                AddProblem(slot, ProblemKind::MissingInclude, include.at,
                           include.tooDeep ? std::string("Including include files exceeds a "
                                                         "depth of 16.")
                           : delphi_       ? "File not found: '" + include.name + "'"
                                           : "Cannot open include file \"" + include.name + "\"",
                           {});
            } else {
                const ModuleClause& clause = module.clauses[step.index];
                if (!LoadClause(slot, clause)) {
                    stopped = true;
                    break;
                }
                if (clause.section == UsesSection::Interface) slots_[slot].inInterface = false;
            }
        }
        // A module compiled again from inside one of its own clauses is done.
        if (!stopped) slots_[slot].state = LoadState::Compiled;
        --nesting_;
    }

    std::size_t Register(const ClauseEntry& entry) {
        const std::string key = LowerAsciiCopy(entry.name);
        if (const auto known = byName_.find(key); known != byName_.end()) return known->second;
        slots_.emplace_back();
        slots_.back().spelled = entry.name;
        slots_.back().inFile = entry.inFile;
        byName_.emplace(key, slots_.size() - 1);
        return slots_.size() - 1;
    }

    // Whether `used` waits for `slot` through interface clauses alone: the
    // chain of modules that asked for one another, each from its interface.
    bool CircularWith(std::size_t slot, std::size_t used) const {
        if (!slots_[slot].inInterface) return false;
        std::size_t at = slot;
        for (std::size_t steps = 0; steps < slots_.size(); ++steps) {
            const std::optional<std::size_t> from = slots_[at].loadedFrom;
            if (!from || !slots_[*from].inInterface) return false;
            if (*from == used) return true;
            at = *from;
        }
        return false;
    }

    void AddCircular(std::size_t slot, std::size_t used, const ClauseEntry& entry) {
        const std::string& user = UserName(slot);
        const std::string& named = slots_[used].module->name;
        if (delphi_) {
            AddProblem(slot, ProblemKind::Circular, entry.after,
                       "Circular unit reference to '" + named + "'", {user, named});
        } else {
            AddProblem(slot, ProblemKind::Circular, entry.after,
                       "Circular unit reference between " + user + " and " + named, {user, named});
        }
    }

    // The compiler reads a clause whole, registering each name (a unit whose
    // interface is still loading is a circular reference here), and then
    // loads the units in order. Returns false when the module itself was
    // compiled again meanwhile.
    bool LoadClause(std::size_t slot, const ModuleClause& clause) {
        std::vector<std::optional<std::size_t>> targets;
        for (const ClauseEntry& entry : clause.entries) {
            const std::size_t used = Register(entry);
            if (CircularWith(slot, used)) {
                AddCircular(slot, used, entry);
                targets.emplace_back();
            } else {
                targets.emplace_back(used);
            }
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!targets[i]) continue;
            Load(slot, clause, clause.entries[i], *targets[i]);
            if (slots_[slot].state == LoadState::Compiled) return false;
        }
        return true;
    }

    void Load(std::size_t slot, const ModuleClause& clause, const ClauseEntry& entry,
              std::size_t used) {
        ModuleSlot& target = slots_[used];
        target.loadedFrom = slot;
        switch (target.state) {
            case LoadState::Compiled:
                break;
            case LoadState::Compiling:
                // Reached while its interface clause is loading: the
                // compiler compiles it again from the start, here.
                if (target.inInterface) Compile(used);
                break;
            case LoadState::Missing:
            case LoadState::Registered: {
                const std::optional<FoundUnit> found =
                    !target.inFile.empty() ? search_.FindInFile(target.inFile)
                                           : search_.Find(target.spelled, UnitPathsOf(slot));
                if (!found && unitsMayBeElsewhere_) {
                    if (target.state != LoadState::Missing)
                        result_.notSearched.push_back(entry.name);
                    target.state = LoadState::Missing;
                    return;
                }
                if (!found) {
                    slots_[used].state = LoadState::Missing;
                    AddProblem(slot, ProblemKind::MissingUnit, entry.at,
                               delphi_
                                   ? "Unit '" + entry.name + "' not found"
                                   : "Can't find unit " + entry.name + " used by " + UserName(slot),
                               {entry.name, UserName(slot)});
                    return;
                }
                if (found->library) {
                    // Delphi's own library: found, but no file of it is
                    // loaded, so the graph shows it as an external name.
                    target.state = LoadState::Compiled;
                    return;
                }
                if (found->compiledOnly) {
                    CompilerModule leaf;
                    leaf.kind = ModuleKind::Unit;
                    leaf.hasHeader = true;
                    leaf.name = target.spelled;
                    target.module = std::move(leaf);
                    target.state = LoadState::Compiled;
                    target.loaded = Record(*target.module, found->path, true);
                    break;
                }
                CompilerModule read = Read(found->path);
                ModuleSlot& fresh = slots_[used];
                fresh.module = std::move(read);
                fresh.loaded = Record(*fresh.module, found->path, false);
                Compile(used);
                break;
            }
        }
        if (slots_[used].loaded && slots_[slot].loaded) {
            result_.edges.push_back({*slots_[slot].loaded, *slots_[used].loaded, clause.section});
        }
    }

    UnitSearch search_;
    CompilerModuleReader reader_;
    ProjectCheck& result_;
    AnalysisProgress* progress_;  // not owned; optional
    bool delphi_ = false;
    bool unitsMayBeElsewhere_ = false;
    std::deque<ModuleSlot> slots_;  // a deque: loading adds slots while others are in use
    std::unordered_map<std::string, std::size_t> byName_;
    std::set<std::tuple<std::string, std::size_t, std::size_t, std::string>> seen_;
    std::size_t nesting_ = 0;
};

}  // namespace

ProjectCheck CheckProject(const std::string& mainPath, const ProjectCheckOptions& options) {
    ProjectCheck result;
    Loader loader(options, result);
    loader.LoadMain(mainPath);
    return result;
}

std::vector<LoadedModule> UnitsNotLoaded(const ProjectCheck& check,
                                         const std::vector<std::string>& folders,
                                         const CompilerSettings& compiler,
                                         AnalysisProgress* progress) {
    CompilerModuleReader reader(compiler);
    namespace fs = std::filesystem;
    std::set<fs::path> loaded;
    for (const LoadedModule& module : check.modules) {
        std::error_code error;
        loaded.insert(fs::weakly_canonical(module.path, error));
    }
    std::set<fs::path> candidates;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator
                 it(folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied,
                    error),
             end;
             !error && it != end; it.increment(error)) {
            const std::string extension = LowerAsciiCopy(it->path().extension().string());
            if ((extension == ".pas" || extension == ".pp") && it->is_regular_file(error)) {
                candidates.insert(it->path().lexically_normal());
            }
        }
    }
    std::vector<LoadedModule> units;
    for (const fs::path& path : candidates) {
        std::error_code error;
        if (loaded.contains(fs::weakly_canonical(path, error))) continue;
        ThrowIfCancelled(progress);
        const CompilerModule module = reader.Read(path.string());
        if (progress != nullptr) ++progress->filesRead;
        if (!module.hasHeader || module.kind != ModuleKind::Unit) continue;
        units.push_back({module.name, path.string(), ModuleKind::Unit, false, {}});
    }
    return units;
}

UnitGraphAnalysis ProjectUnitGraph(const ProjectCheck& check, std::vector<std::string> scopeNames,
                                   const std::vector<LoadedModule>& alsoShown) {
    std::vector<ModuleSource> sources;
    TStringList paths;
    std::vector<const LoadedModule*> modules;
    for (const LoadedModule& module : check.modules) modules.push_back(&module);
    for (const LoadedModule& module : alsoShown) modules.push_back(&module);
    sources.reserve(modules.size());
    for (const LoadedModule* shown : modules) {
        const LoadedModule& module = *shown;
        ModuleSource source;
        source.kind = module.kind;
        source.name = module.name;
        source.uses = module.uses;
        sources.push_back(std::move(source));
        paths.Add(module.path);
    }
    return BuildUnitGraph(sources, paths, std::move(scopeNames));
}

}  // namespace pasdeps
