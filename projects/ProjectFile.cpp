/*
 * Reads Lazarus and Delphi project files into one common ProjectSettings. The Lazarus reader takes
 * the options of the chosen build mode and then follows required packages recursively, adding
 * their folders. The Delphi reader runs through the property groups in document order, evaluating
 * conditions against the properties set so far, and picks its settings from the final values. Both
 * resolve paths against the folder of the file that names them and drop those that still hold an
 * unresolved "$(". A separate function lists the choices a file offers without applying any.
 */
#include "projects/ProjectFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string_view>
#include <unordered_map>

namespace pasdeps {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string_view text) {
    std::string lowered(text);
    // The cast matters: std::tolower is undefined for a negative char, which bytes from 128 up can
    // be.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Splits at semicolons and drops blank parts, so "a; ;b" gives "a" and "b". The two min calls keep
// the last part, which has no semicolon after it, within the text.
std::vector<std::string> SplitList(std::string_view text) {
    std::vector<std::string> parts;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        if (std::string part = Trim(text.substr(0, end)); !part.empty()) parts.push_back(part);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return parts;
}

// A path of the project file, relative to its folder, as a path relative to
// the current folder (or absolute). Backslashes are taken as separators.
std::string Resolve(const fs::path& base, std::string value) {
    // Must come before the fs::path is built, since a backslash is an ordinary file name character
    // on POSIX systems.
    std::replace(value.begin(), value.end(), '\\', '/');
    const fs::path path(value);
    // Normalising works on the text alone and follows no links: base "app" with "..\src\" becomes
    // "app/../src/", then "src/", and the loop below takes off the last slash. A lone "/" stays.
    std::string resolved = (path.is_absolute() ? path : base / path).lexically_normal().string();
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    return resolved;
}

pugi::xml_document Load(const std::string& path) {
    pugi::xml_document document;
    // A file that cannot be opened and one that is not well-formed XML both end up in the
    // exception below.
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (!parsed) {
        throw EProjectFileError("cannot read project file '" + path + "': " + parsed.description());
    }
    // The document owns the tree and nodes are mere handles into it, so a caller must keep the
    // document for as long as it uses them.
    return document;
}

// Lazarus keeps a value in the attribute "Value".
std::string ValueOf(pugi::xml_node node, const char* childPath) {
    // A missing element or attribute gives an empty string, as pugixml's null handles allow every
    // step; callers cannot tell it from an empty value.
    return node.first_element_by_path(childPath).attribute("Value").as_string();
}

// Children named "Item1", "Item2", ... or "Item": Lazarus's lists.
std::vector<pugi::xml_node> Items(pugi::xml_node list, std::string_view prefix) {
    std::vector<pugi::xml_node> items;
    for (pugi::xml_node child : list.children()) {
        const std::string_view name = child.name();
        // With the prefix "Item" this takes "Item" and "Item12" but not "Items". The prefix test
        // has to come first, as it makes the offset into the name valid.
        if (name.starts_with(prefix) &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })) {
            items.push_back(child);
        }
    }
    return items;
}

// ---- Lazarus ----------------------------------------------------------------

class LazarusReader {
public:
    // Both references are kept, so the choices and the settings must outlive the reader.
    LazarusReader(const ProjectFileChoices& choices, ProjectSettings& settings)
        : choices_(choices), settings_(settings) {}

    void ReadProject(const std::string& path) {
        const pugi::xml_document document = Load(path);
        const pugi::xml_node config = document.child("CONFIG");
        const pugi::xml_node project = config.child("ProjectOptions");
        if (!project) throw EProjectFileError("'" + path + "' is no Lazarus project");
        const fs::path base = fs::path(path).parent_path();

        const std::vector<pugi::xml_node> units = Items(project.child("Units"), "Unit");
        // MainUnit is a position in the list, counted from 0, not the number in an element's name.
        // A negative value turns into a huge one in the cast and so fails the range check below.
        const std::size_t main = static_cast<std::size_t>(
            project.first_element_by_path("General/MainUnit").attribute("Value").as_int(0));
        if (main >= units.size() || ValueOf(units[main], "Filename").empty()) {
            throw EProjectFileError("'" + path + "' names no main unit");
        }
        settings_.mainFile = Resolve(base, ValueOf(units[main], "Filename"));

        const pugi::xml_node options = BuildModeOptions(config, project, path);
        // The target first: the paths may name it.
        settings_.targetOs = Lower(ValueOf(options, "CodeGeneration/TargetOS"));
        settings_.targetCpu = Lower(ValueOf(options, "CodeGeneration/TargetCPU"));
        settings_.mode = Lower(ValueOf(options, "Parsing/SyntaxOptions/SyntaxMode"));
        AddPaths(settings_.unitPaths, base, ValueOf(options, "SearchPaths/OtherUnitFiles"));
        AddPaths(settings_.includePaths, base, ValueOf(options, "SearchPaths/IncludeFiles"));
        ReadCustomOptions(ValueOf(options, "Other/CustomOptions"));

        // Packages come after the project's own paths, so the project's folders stand first in the
        // lists.
        for (pugi::xml_node item : Items(project.child("RequiredPackages"), "Item")) {
            RequirePackage(ValueOf(item, "PackageName"));
        }
    }

private:
    pugi::xml_node BuildModeOptions(pugi::xml_node config, pugi::xml_node project,
                                    const std::string& path) {
        // Without a chosen mode the options at the top of the file apply. Mode names are compared
        // without regard to case, and a name that matches none is an error rather than a fallback
        // to the default.
        if (choices_.buildMode.empty()) return config.child("CompilerOptions");
        for (pugi::xml_node item : Items(project.child("BuildModes"), "Item")) {
            if (Lower(item.attribute("Name").as_string()) != Lower(choices_.buildMode)) continue;
            // The default mode keeps its options at the top.
            if (item.attribute("Default").as_bool()) return config.child("CompilerOptions");
            // If the mode has no such element, the null node makes each option read as empty.
            return item.child("CompilerOptions");
        }
        throw EProjectFileError("'" + path + "' has no build mode '" + choices_.buildMode + "'");
    }

    std::string Macros(std::string text) const {
        const std::string os = settings_.targetOs.empty() ? "linux" : settings_.targetOs;
        const std::string cpu = settings_.targetCpu.empty() ? "x86_64" : settings_.targetCpu;
        const std::string widgets = os.starts_with("win") ? "win32" : "gtk2";
        for (const auto& [macro, value] :
             std::initializer_list<std::pair<std::string, std::string>>{
                 {"$(TargetOS)", os}, {"$(TargetCPU)", cpu}, {"$(LCLWidgetType)", widgets}}) {
            // Searching lowered copies finds a macro in any casing, and since lowering keeps the
            // length, the position also fits the original text.
            for (std::size_t at; (at = Lower(text).find(Lower(macro))) != std::string::npos;) {
                text.replace(at, macro.size(), value);
            }
        }
        return text;
    }

    void AddPaths(std::vector<std::string>& into, const fs::path& base, const std::string& list) {
        for (const std::string& part : SplitList(Macros(list))) {
            if (part.find("$(") != std::string::npos) continue;  // a macro we cannot know
            std::string path = Resolve(base, part);
            // Duplicates are judged by the resolved text, and the first occurrence keeps its place
            // in the order. Packages often lead to the same folders, so the check matters there.
            if (std::find(into.begin(), into.end(), path) == into.end()) into.push_back(path);
        }
    }

    // Takes the defines out of the free-form compiler options and passes over the other words:
    // "-dDEBUG -gl" yields "DEBUG". A bare "-d" is ignored, and "-dLEVEL:=3" is kept whole as
    // "LEVEL:=3".
    void ReadCustomOptions(const std::string& options) {
        std::size_t at = 0;
        while (at < options.size()) {
            while (at < options.size() && std::isspace(static_cast<unsigned char>(options[at])))
                ++at;
            std::size_t end = at;
            while (end < options.size() && !std::isspace(static_cast<unsigned char>(options[end])))
                ++end;
            const std::string_view word(options.data() + at, end - at);
            if (word.size() > 2 && word.starts_with("-d"))
                settings_.defines.emplace_back(word.substr(2));
            at = end;
        }
    }

    // The .lpk files below the Lazarus folder, by lower-case name.
    const std::unordered_map<std::string, std::string>& Packages() {
        // The folder tree is walked at most once per reader. The map is created before the walk,
        // so an empty folder name or a failed walk is remembered as well and not tried again.
        if (packages_) return *packages_;
        packages_.emplace();
        if (choices_.lazarusDir.empty()) return *packages_;
        std::error_code error;
        // Errors go into the error code instead of being thrown; one ends the walk, and the
        // packages found up to then stay usable.
        for (fs::recursive_directory_iterator
                 it(choices_.lazarusDir, fs::directory_options::skip_permission_denied, error),
             end;
             !error && it != end; it.increment(error)) {
            if (Lower(it->path().extension().string()) == ".lpk") {
                // When two files share a name, the one met first is kept.
                packages_->try_emplace(Lower(it->path().stem().string()), it->path().string());
            }
        }
        return *packages_;
    }

    void RequirePackage(const std::string& name) {
        // The name is recorded before its own requirements are followed, which ends cycles: if A
        // requires B and B requires A, the second visit to A returns here. It also keeps a missing
        // package from being reported twice.
        if (name.empty() || !required_.insert(Lower(name)).second) return;
        const auto& packages = Packages();
        const auto found = packages.find(Lower(name));
        if (found == packages.end()) {
            settings_.packagesNotFound.push_back(name);
            return;
        }
        pugi::xml_document document;
        // A package file that cannot be parsed counts as not found and does not stop the loading,
        // unlike the project file itself.
        if (!document.load_file(found->second.c_str())) {
            settings_.packagesNotFound.push_back(name);
            return;
        }
        const pugi::xml_node package = document.child("CONFIG").child("Package");
        const fs::path base = fs::path(found->second).parent_path();
        // Package paths are relative to the .lpk's folder, not the project's, and that folder
        // itself is added first.
        AddPaths(settings_.unitPaths, base, ".");
        AddPaths(settings_.unitPaths, base,
                 ValueOf(package, "CompilerOptions/SearchPaths/OtherUnitFiles"));
        AddPaths(settings_.includePaths, base,
                 ValueOf(package, "CompilerOptions/SearchPaths/IncludeFiles"));
        for (pugi::xml_node item : Items(package.child("Files"), "Item")) {
            if (ValueOf(item, "UnitName").empty()) continue;
            const std::string file = ValueOf(item, "Filename");
            // A unit listed as "sub/a.pas" adds the package's "sub" folder. One directly beside
            // the .lpk has an empty parent, which adds nothing.
            AddPaths(settings_.unitPaths, base, fs::path(file).parent_path().string());
        }
        for (pugi::xml_node item : Items(package.child("RequiredPkgs"), "Item")) {
            RequirePackage(ValueOf(item, "PackageName"));
        }
    }

    const ProjectFileChoices& choices_;
    ProjectSettings& settings_;
    // Unset until the first required package is looked up, so a project without any never touches
    // the Lazarus folder.
    std::optional<std::unordered_map<std::string, std::string>> packages_;
    // Lower-case names of the packages already handled, whether found or not.
    std::set<std::string> required_;
};

// ---- Delphi -------------------------------------------------------------------

// MSBuild's properties, set in document order, and the conditions of its
// groups: quoted texts compared with == and !=, joined by and, or and
// parentheses; $(NAME) stands for a property's value, empty when unset.
class MsBuildProperties {
public:
    std::string Get(const std::string& name) const {
        // Property names ignore case: Get and Set both lower the key, so a value set as "Platform"
        // is found as "PLATFORM".
        const auto found = values_.find(Lower(name));
        return found == values_.end() ? std::string() : found->second;
    }
    void Set(const std::string& name, std::string value) {
        values_[Lower(name)] = std::move(value);
    }

    // In a value, a property never set (the installation's $(BDS), say)
    // stays as written, so that a path naming it can be told apart; in a
    // condition it is empty, as MSBuild has it.
    std::string Expand(std::string_view text, bool unsetIsEmpty = false) const {
        // One pass from left to right: inserted values are not searched for further properties, as
        // those from the document were expanded when they were stored. A "$(" without a closing
        // parenthesis is copied as it stands.
        std::string result;
        for (std::size_t i = 0; i < text.size();) {
            if (text.substr(i, 2) == "$(") {
                const std::size_t close = text.find(')', i);
                if (close != std::string_view::npos) {
                    const std::string name(text.substr(i + 2, close - i - 2));
                    if (unsetIsEmpty || values_.contains(Lower(name))) {
                        result += Get(name);
                    } else {
                        result += text.substr(i, close + 1 - i);
                    }
                    i = close + 1;
                    continue;
                }
            }
            result += text[i++];
        }
        return result;
    }

    bool Holds(std::string_view condition) const {
        if (Trim(condition).empty()) return true;
        // Starts a recursive descent over the condition: Or calls And, And calls Comparison, and
        // Comparison calls Operand or, for parentheses, Or again. They all move the same at_, so
        // it must be reset for each condition.
        text_ = condition;
        at_ = 0;
        const bool value = Or();
        return value;
    }

private:
    void Blank() const {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    // Skips blanks, then consumes the word if it comes next; otherwise at_ stays at the first
    // non-blank. The word must be passed in lower case, since just the text is lowered.
    bool Word(std::string_view word) const {
        Blank();
        if (at_ + word.size() > text_.size() || Lower(text_.substr(at_, word.size())) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }
    // The call stands left of || on purpose: with the sides swapped, a true value would skip the
    // call, and the right-hand term would stay unread in the text.
    bool Or() const {
        bool value = And();
        while (Word("or")) value = And() || value;
        return value;
    }
    // Being called from Or, it binds tighter: 'a'=='a' or 'b'=='c' and 'd'=='e' is true or (false
    // and false), hence true. The order around && matters as it does in Or.
    bool And() const {
        bool value = Comparison();
        while (Word("and")) value = Comparison() && value;
        return value;
    }
    bool Comparison() const {
        Blank();
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            const bool value = Or();
            Blank();
            if (at_ < text_.size() && text_[at_] == ')') ++at_;
            return value;
        }
        const std::string left = Operand();
        Blank();
        const bool equal = text_.substr(at_, 2) == "==";
        const bool differ = text_.substr(at_, 2) == "!=";
        // An operand standing alone holds unless it is empty or "false" in any casing.
        if (!equal && !differ) return !left.empty() && Lower(left) != "false";
        at_ += 2;
        const std::string right = Operand();
        // One expression serves both operators: for 'Debug' != 'debug' the lowered texts match,
        // equal is false, and true == false gives false.
        return (Lower(left) == Lower(right)) == equal;
    }
    std::string Operand() const {
        Blank();
        if (at_ < text_.size() && text_[at_] == '\'') {
            const std::size_t close = text_.find('\'', at_ + 1);
            const std::size_t end = close == std::string_view::npos ? text_.size() : close;
            // Expansion follows the search for the closing quote, so a quote inside a property's
            // value cannot cut the operand short. An unclosed quote runs to the end of the
            // condition.
            std::string value = Expand(text_.substr(at_ + 1, end - at_ - 1), true);
            at_ = std::min(end + 1, text_.size());
            return value;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
               text_[at_] != ')' && text_[at_] != '=' && text_[at_] != '!')
            ++at_;
        return Expand(text_.substr(start, at_ - start), true);
    }

    std::map<std::string, std::string> values_;
    // The condition being parsed and the position in it. They are mutable because Holds is const,
    // and the view is meant for use during that call alone, as it does not own the text.
    mutable std::string_view text_;
    mutable std::size_t at_ = 0;
};

ProjectSettings ReadDelphiProject(const std::string& path, const ProjectFileChoices& choices) {
    const pugi::xml_document document = Load(path);
    const pugi::xml_node project = document.child("Project");
    if (!project) throw EProjectFileError("'" + path + "' is no Delphi project");
    MsBuildProperties properties;
    // Set before the document is read, so that a default guarded by "'$(Config)'==''" finds the
    // property filled and is skipped. The platform works the same way.
    if (!choices.config.empty()) properties.Set("Config", choices.config);
    if (!choices.platform.empty()) properties.Set("Platform", choices.platform);
    for (pugi::xml_node group : project.children("PropertyGroup")) {
        // Conditions see what earlier groups have set, so the document order decides the outcome.
        // An absent condition reads as empty and holds.
        if (!properties.Holds(group.attribute("Condition").as_string())) continue;
        for (pugi::xml_node property : group.children()) {
            if (!properties.Holds(property.attribute("Condition").as_string())) continue;
            // A value that names its own property ("X;$(DCC_Define)") adds
            // to it, empty so far or not.
            properties.Set(property.name(), properties.Get(property.name()));
            // With DCC_Define at "DEBUG", the value "X;$(DCC_Define)" gives "X;DEBUG"; a value
            // that does not name its own property replaces the earlier one.
            properties.Set(property.name(), properties.Expand(property.child_value()));
        }
    }
    ProjectSettings settings;
    settings.delphi = true;
    const fs::path base = fs::path(path).parent_path();
    const std::string main = properties.Get("MainSource");
    if (main.empty()) throw EProjectFileError("'" + path + "' names no main source");
    settings.mainFile = Resolve(base, main);
    settings.defines = SplitList(properties.Get("DCC_Define"));
    for (const std::string& folder : SplitList(properties.Get("DCC_UnitSearchPath"))) {
        // A "$(" still present here belongs to a property that was never set, so the folder cannot
        // be resolved and is skipped.
        if (folder.find("$(") == std::string::npos)
            settings.unitPaths.push_back(Resolve(base, folder));
    }
    // The unit folders double as include folders.
    settings.includePaths = settings.unitPaths;
    settings.scopeNames = SplitList(properties.Get("DCC_Namespace"));
    // "Win64" becomes "win64", the spelling LoadProgram compares with.
    settings.targetOs = Lower(properties.Get("Platform"));
    return settings;
}

}  // namespace

bool IsProjectFile(const std::string& path) {
    const std::string extension = Lower(fs::path(path).extension().string());
    return extension == ".lpi" || extension == ".dproj";
}

ProjectSettings ReadProjectFile(const std::string& path, const ProjectFileChoices& choices) {
    // Any other extension is read as a Lazarus project and fails there if the expected elements
    // are missing.
    if (Lower(fs::path(path).extension().string()) == ".dproj") {
        return ReadDelphiProject(path, choices);
    }
    ProjectSettings settings;
    LazarusReader(choices, settings).ReadProject(path);
    return settings;
}

ProjectFileOffer ReadProjectFileOffer(const std::string& path) {
    ProjectFileOffer offer;
    const pugi::xml_document document = Load(path);
    if (Lower(fs::path(path).extension().string()) == ".dproj") {
        const pugi::xml_node project = document.child("Project");
        if (!project) throw EProjectFileError("'" + path + "' is no Delphi project");
        for (pugi::xml_node group : project.children("ItemGroup")) {
            for (pugi::xml_node config : group.children("BuildConfiguration")) {
                const std::string name = config.attribute("Include").as_string();
                if (!name.empty() && name != "Base") offer.configs.push_back(name);
            }
        }
        // If the path does not exist the node is null, has no children, and no platforms are
        // offered.
        const pugi::xml_node platforms =
            project.first_element_by_path("ProjectExtensions/BorlandProject/Platforms");
        for (pugi::xml_node platform : platforms.children("Platform")) {
            const std::string name = platform.attribute("value").as_string();
            // An enabled platform has the text "True" in any casing, with blanks around it
            // ignored; the name comes from the attribute.
            if (!name.empty() && Lower(Trim(platform.child_value())) == "true")
                offer.platforms.push_back(name);
        }
        return offer;
    }
    const pugi::xml_node project = document.child("CONFIG").child("ProjectOptions");
    if (!project) throw EProjectFileError("'" + path + "' is no Lazarus project");
    for (pugi::xml_node item : Items(project.child("BuildModes"), "Item")) {
        const std::string name = item.attribute("Name").as_string();
        if (!name.empty()) offer.buildModes.push_back(name);
    }
    return offer;
}

std::string DefaultLazarusDir() {
    for (const char* root : {"/usr/lib/lazarus", "/usr/share/lazarus"}) {
        std::error_code error;
        std::string newest;
        for (fs::directory_iterator it(root, error), end; !error && it != end;
             it.increment(error)) {
            // A folder counts as a Lazarus source tree if it holds an "lcl" entry. The second root
            // is tried when the first yields none, and a root that cannot be opened is passed over
            // without an exception.
            if (it->is_directory(error) && fs::exists(it->path() / "lcl", error)) {
                newest = std::max(newest, it->path().string());
            }
        }
        if (!newest.empty()) return newest;
    }
    return {};
}

}  // namespace pasdeps
