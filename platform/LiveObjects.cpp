#include "platform/LiveObjects.h"

namespace pasdeps::live {

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Module:
            return "TModule";
        case Kind::ModuleList:
            return "TModuleList";
        case Kind::ModulesListList:
            return "TModulesListList";
        case Kind::AnalysisManager:
            return "TAnalysisManager";
        case Kind::Setting:
            return "TSetting";
        case Kind::SettingsList:
            return "TSettingsList";
        case Kind::SettingsManager:
            return "TSimpleSettingsManager";
        case Kind::FileNameComposer:
            return "TCustomFileNameComposer";
        case Kind::KindCount:
            break;
    }
    return "Unknown";
}

}  // namespace pasdeps::live
