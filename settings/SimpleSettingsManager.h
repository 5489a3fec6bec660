#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/LiveObjects.h"
#include "platform/ObjectList.h"

namespace pasdeps {

class TSetting;

// Events hold a method together with its object, e.g. a lambda capturing
// `this`. An empty event is not called.
using TNotifyEvent = std::function<void(TObject* sender)>;
using TSettingChangeEvent = std::function<void(TObject* sender, TSetting* setting)>;

// One named text setting: an INI section, a key within it, and its value.
class TSetting : public TObject {
public:
    static constexpr const char* kLiveName = "TSetting";  // in the leak report
    TSetting(std::string section, std::string ident);

    const std::string Section;
    const std::string Ident;

    const std::string& Value() const noexcept { return value_; }

    // Stores `value` unless it equals the current value byte for byte. On a
    // change, sets Modified and then calls OnValueChange with this setting, so
    // the hook sees the new value and Modified already true.
    void SetValue(const std::string& value);

    // True when the setting has to be written at save time. Set by an actual
    // change; the manager also sets it directly. Nothing clears it after a save.
    bool Modified = false;

    // Bound by TSettingsList::AddSetting; called after every actual change.
    TNotifyEvent OnValueChange;

private:
    std::string value_;
    [[no_unique_address]] live::Tracked<TSetting> tracked_;
};

// The owning list of settings, in the order they were added. It forwards the
// value changes of its settings as OnSettingChange and reports additions as
// OnChange, both with the list as sender.
class TSettingsList : public TObject, public TObjectList<TSetting> {
public:
    static constexpr const char* kLiveName = "TSettingsList";  // in the leak report
    TSettingsList() = default;

    // Appends the setting and owns it, binds its OnValueChange to this list's
    // SettingChanged (replacing any hook it had), then fires OnChange. Returns
    // the new index. Raises EPlatformError for a null setting.
    int AddSetting(std::unique_ptr<TSetting> setting);

    // The first setting, in index order, whose Section and Ident equal the
    // given texts byte for byte (case-sensitive); none if there is none.
    TSetting* FindSetting(const std::string& section, const std::string& ident) const;

    // Fires OnChange with the list as sender, if it is set.
    void DoChange();

    // The hook bound into each added setting: forwards to OnSettingChange when
    // the sender is a setting; anything else is ignored.
    void SettingChanged(TObject* sender);

    TSettingChangeEvent OnSettingChange;
    TNotifyEvent OnChange;

private:
    [[no_unique_address]] live::Tracked<TSettingsList> tracked_;
};

// Yields the path of a settings file: a root folder plus a bare file name.
//
// Hold a composer through TComponentPtr (MakeComponent): its release then
// tells a manager that uses it while the composer is still whole, and the
// manager keeps the composed path and forgets the composer.
class TCustomFileNameComposer : public TComponent {
public:
    static constexpr const char* kLiveName = "TCustomFileNameComposer";  // in the leak report
    // The bare file name, e.g. "Settings.ini". Empty at creation.
    std::string JustFileName;

    // The root folder; a kind of composer has to supply it.
    virtual std::string GetRootDir() const = 0;

    // The root folder, a path delimiter unless it already ends with one, and
    // JustFileName.
    std::string ComposeFileName() const;

private:
    [[no_unique_address]] live::Tracked<TCustomFileNameComposer> tracked_;
};

// A composer whose root is the folder of the running executable (its real
// path, not the current folder).
class TRootDirFileNameComposer : public TCustomFileNameComposer {
public:
    std::string GetRootDir() const override;
};

// Serves text settings by section and ident. A setting is read from the INI
// file at its first request, kept in memory afterwards, and written back when
// the manager is released, if it was created from a default or changed.
//
// Hold it through TComponentPtr (MakeComponent), or give it to an owner.
class TSimpleSettingsManager : public TComponent {
public:
    static constexpr const char* kLiveName = "TSimpleSettingsManager";  // in the leak report
    TSimpleSettingsManager() = default;
    // Saves, then releases every setting; no event fires.
    ~TSimpleSettingsManager() override;

    // The setting for section and ident, never none. From memory when it was
    // requested before (case-sensitive; `defaultValue` ignored); else from the
    // file (Modified false; default ignored even if the stored value is empty);
    // else created through CreateSetting with `defaultValue` (Modified true).
    // The last two fire OnChange.
    TSetting* GetSetting(const std::string& section, const std::string& ident,
                         const std::string& defaultValue);

    // GetSetting with an empty default, then the setting's SetValue. Writes
    // nothing to the file.
    void SetValue(const std::string& section, const std::string& ident, const std::string& value);

    // Makes a setting that the file lacks. Subclasses may return their own kind.
    virtual std::unique_ptr<TSetting> CreateSetting(const std::string& section,
                                                    const std::string& ident);

    // Sets FileName to GetFullFileName, then reads the key from that file. None
    // when there is no file or the key is absent. Always a plain TSetting.
    std::unique_ptr<TSetting> LoadSetting(const std::string& section, const std::string& ident);

    // The composer's path if a composer is set, else FileName.
    std::string GetFullFileName() const;

    // Writes every setting whose Modified is true, in list order, to FileName.
    // Does nothing for an empty FileName; creates a missing folder; the first
    // failure ends the save and is swallowed. Modified is left as it is.
    void Save() noexcept;

    // When the current composer is released, keeps its path in FileName and
    // forgets the composer, so the manager never consults a released composer.
    void Notification(TComponent* component, TOperation operation) override;

    const std::string& FileName() const noexcept { return fileName_; }
    void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }

    // Not owned. Setting it registers the manager for the composer's release.
    TCustomFileNameComposer* FileNameComposer() const noexcept { return fileNameComposer_; }
    void SetFileNameComposer(TCustomFileNameComposer* composer);

    // The events of Settings.
    const TNotifyEvent& OnChange() const noexcept { return settings_.OnChange; }
    void SetOnChange(TNotifyEvent event) { settings_.OnChange = std::move(event); }
    const TSettingChangeEvent& OnSettingChange() const noexcept {
        return settings_.OnSettingChange;
    }
    void SetOnSettingChange(TSettingChangeEvent event) {
        settings_.OnSettingChange = std::move(event);
    }

    TSettingsList& Settings() noexcept { return settings_; }
    const TSettingsList& Settings() const noexcept { return settings_; }

private:
    std::string fileName_;
    TSettingsList settings_;
    TCustomFileNameComposer* fileNameComposer_ = nullptr;  // non-owning
    [[no_unique_address]] live::Tracked<TSimpleSettingsManager> tracked_;
};

// The process-wide manager, created at the first call.
TSimpleSettingsManager* SettingsManager();

// Releases the process-wide manager, if one was created; releasing it saves.
// The program calls this once at the end, after the window is gone.
void ReleaseSettingsManager() noexcept;

}  // namespace pasdeps
