/*
 * Keeps text settings in memory in front of an INI file. GetSetting looks in the list first, then
 * in the file through LoadSetting, and last creates the setting from the default; Save writes back
 * the ones marked Modified. The file name ties the two ends together: LoadSetting takes it from
 * the composer and stores it in fileName_, and Save uses only that stored name. A change travels
 * from TSetting::SetValue through the list's SettingChanged to OnSettingChange.
 */
#include "settings/SimpleSettingsManager.h"

#include "platform/Errors.h"
#include "platform/FileRoutines.h"
#include "platform/IniFile.h"

namespace pasdeps {

// --- TSetting ---------------------------------------------------------------

TSetting::TSetting(std::string section, std::string ident)
    : Section(std::move(section)), Ident(std::move(ident)) {}

void TSetting::SetValue(const std::string& value) {
    // Equal text leaves Modified alone and fires nothing, so setting an unchanged value causes no
    // write at save time.
    if (value == value_) return;
    value_ = value;
    Modified = true;
    if (OnValueChange) OnValueChange(this);
}

// --- TSettingsList ----------------------------------------------------------

int TSettingsList::AddSetting(std::unique_ptr<TSetting> setting) {
    if (!setting) throw EPlatformError("AddSetting needs a setting");
    // The raw pointer is taken before the move, which leaves `setting` empty.
    TSetting* added = setting.get();
    const int index = Add(std::move(setting));
    // Bound before OnChange fires, so a change made by an OnChange handler
    // already reaches OnSettingChange.
    added->OnValueChange = [this](TObject* sender) { SettingChanged(sender); };
    DoChange();
    return index;
}

TSetting* TSettingsList::FindSetting(const std::string& section, const std::string& ident) const {
    for (int i = 0; i < Count(); ++i) {
        TSetting* setting = Items(i);
        if (setting->Section == section && setting->Ident == ident) return setting;
    }
    return nullptr;
}

void TSettingsList::DoChange() {
    if (OnChange) OnChange(this);
}

void TSettingsList::SettingChanged(TObject* sender) {
    // The cast gives null for a null sender as well as for an object of another kind, so both are
    // ignored.
    auto* setting = dynamic_cast<TSetting*>(sender);
    if (setting != nullptr && OnSettingChange) OnSettingChange(this, setting);
}

// --- File-name composers ----------------------------------------------------

std::string TCustomFileNameComposer::ComposeFileName() const {
    return IncludeTrailingPathDelimiter(GetRootDir()) + JustFileName;
}

std::string TRootDirFileNameComposer::GetRootDir() const {
    return IncludeTrailingPathDelimiter(ExtractFileDir(ExecutablePath()));
}

// --- TSimpleSettingsManager -------------------------------------------------

TSimpleSettingsManager::~TSimpleSettingsManager() {
    // Saving needs the settings still in the list. Dropping the composer afterwards removes this
    // manager's registration, so a composer that outlives it does not notify a destroyed object.
    Save();
    SetFileNameComposer(nullptr);
}

TSetting* TSimpleSettingsManager::GetSetting(const std::string& section, const std::string& ident,
                                             const std::string& defaultValue) {
    if (TSetting* known = settings_.FindSetting(section, ident)) return known;

    // LoadSetting runs for every key not yet in memory and refreshes fileName_ even when it finds
    // nothing, so Save has a target for the setting created below.
    if (std::unique_ptr<TSetting> loaded = LoadSetting(section, ident)) {
        TSetting* setting = loaded.get();
        settings_.AddSetting(std::move(loaded));
        // LoadSetting fills the value through SetValue, which marks any non-empty text as
        // Modified. The mark is cleared because the file already holds this value.
        setting->Modified = false;
        return setting;
    }

    std::unique_ptr<TSetting> created = CreateSetting(section, ident);
    TSetting* setting = created.get();
    // Set before AddSetting binds the hook, so the list does not report the default as a setting
    // change. An empty default equals the initial value and leaves Modified false here.
    setting->SetValue(defaultValue);
    settings_.AddSetting(std::move(created));
    // The file lacks the key, so it is written at save time whatever its value.
    setting->Modified = true;
    return setting;
}

void TSimpleSettingsManager::SetValue(const std::string& section, const std::string& ident,
                                      const std::string& value) {
    // For a key unknown to memory and file, this first adds an empty setting (OnChange) and then
    // changes it (OnSettingChange, unless `value` is empty too). A later GetSetting for the key
    // ignores its default.
    GetSetting(section, ident, std::string())->SetValue(value);
}

std::unique_ptr<TSetting> TSimpleSettingsManager::CreateSetting(const std::string& section,
                                                                const std::string& ident) {
    return std::make_unique<TSetting>(section, ident);
}

std::unique_ptr<TSetting> TSimpleSettingsManager::LoadSetting(const std::string& section,
                                                              const std::string& ident) {
    // Stored before the existence test, because Save must know the path even when the file is yet
    // to be made.
    fileName_ = GetFullFileName();
    if (!FileExists(fileName_)) return nullptr;

    const TIniFile ini(fileName_);
    // Tells an absent key from one stored with empty text; only the absent key falls back to the
    // caller's default.
    if (!ini.ValueExists(section, ident)) return nullptr;
    auto setting = std::make_unique<TSetting>(section, ident);
    setting->SetValue(ini.ReadString(section, ident, std::string()));
    return setting;
}

std::string TSimpleSettingsManager::GetFullFileName() const {
    return fileNameComposer_ != nullptr ? fileNameComposer_->ComposeFileName() : fileName_;
}

void TSimpleSettingsManager::Save() noexcept {
    // The name is empty when neither a lookup nor SetFileName has supplied one, so there is
    // nowhere to write.
    if (fileName_.empty()) return;
    try {
        const std::string folder = ExtractFileDir(fileName_);
        // A folder that cannot be created is not reported here: the first
        // write fails instead. A name without a folder is not written at all.
        if (folder.empty()) throw EPlatformError("Unable to create directory");
        if (!DirectoryExists(folder)) ForceDirectories(folder);

        TIniFile ini(fileName_);
        for (int i = 0; i < settings_.Count(); ++i) {
            const TSetting* setting = settings_.Items(i);
            if (setting->Modified)
                ini.WriteString(setting->Section, setting->Ident, setting->Value());
        }
    } catch (...) {
        // Saving runs at program end, where nobody could act on an error:
        // the settings of this run are dropped and the file stays as it was.
    }
}

void TSimpleSettingsManager::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == TOperation::opRemove && component != nullptr &&
        component == fileNameComposer_) {
        // The path is composed while the composer can still answer, and before the pointer is
        // cleared; after that GetFullFileName falls back to this stored name.
        fileName_ = fileNameComposer_->ComposeFileName();
        SetFileNameComposer(nullptr);
    }
}

void TSimpleSettingsManager::SetFileNameComposer(TCustomFileNameComposer* composer) {
    // Setting the same composer again changes nothing. Otherwise the old one is unregistered
    // before the new one is registered, so only the current composer is set to notify this
    // manager. fileName_ stays as it was until the next LoadSetting.
    if (composer == fileNameComposer_) return;
    if (fileNameComposer_ != nullptr) fileNameComposer_->RemoveFreeNotification(this);
    fileNameComposer_ = composer;
    if (composer != nullptr) composer->FreeNotification(this);
}

// --- The process-wide manager -----------------------------------------------

namespace {

// A static inside a function is built at the first call, so use during the start of the program
// does not depend on the order in which other statics are set up.
TComponentPtr<TSimpleSettingsManager>& ProcessManager() {
    static TComponentPtr<TSimpleSettingsManager> manager;
    return manager;
}

}  // namespace

TSimpleSettingsManager* SettingsManager() {
    auto& manager = ProcessManager();
    // Also true after ReleaseSettingsManager, so a call made after the release creates a new
    // manager with no settings in memory.
    if (!manager) manager = MakeComponent<TSimpleSettingsManager>();
    return manager.get();
}

void ReleaseSettingsManager() noexcept { ProcessManager().reset(); }

}  // namespace pasdeps
