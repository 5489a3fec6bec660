#include "ui/window/LeakReport.h"

#include <QStringList>
#include <cstdio>
#include <map>
#include <vector>

#include "analysis/AnalysisManager.h"
#include "analysis/AnalysisObjects.h"
#include "platform/LiveObjects.h"
#include "settings/RootOrUserDirFileNameComposer.h"
#include "settings/SimpleSettingsManager.h"

namespace pasdeps {
namespace {

// Heap blocks come in classes of this many bytes; larger objects are no small blocks.
constexpr std::size_t kSmallBlockGranularity = 16;
constexpr std::size_t kLargestSmallBlock = 2608;

std::size_t ObjectSize(live::Kind kind) {
    switch (kind) {
        case live::Kind::Module:
            return sizeof(TModule);
        case live::Kind::ModuleList:
            return sizeof(TModuleList);
        case live::Kind::ModulesListList:
            return sizeof(TModulesListList);
        case live::Kind::AnalysisManager:
            return sizeof(TAnalysisManager);
        case live::Kind::Setting:
            return sizeof(TSetting);
        case live::Kind::SettingsList:
            return sizeof(TSettingsList);
        case live::Kind::SettingsManager:
            return sizeof(TSimpleSettingsManager);
        case live::Kind::FileNameComposer:
            return sizeof(TRootOrUserDirFileNameComposer);
        case live::Kind::KindCount:
            break;
    }
    return 0;
}

}  // namespace

LiveCounts CurrentLiveCounts() noexcept {
    LiveCounts counts{};
    for (std::size_t k = 0; k < live::kKindCount; ++k)
        counts[k] = live::Count(static_cast<live::Kind>(k));
    return counts;
}

std::optional<QString> LeakReportText(const LiveCounts& counts) {
    // Upper end of the size class -> "Kind x count" parts, in kind order.
    std::map<std::size_t, QStringList> small;
    QStringList large;
    for (std::size_t k = 0; k < live::kKindCount; ++k) {
        if (counts[k] <= 0) continue;
        const auto kind = static_cast<live::Kind>(k);
        const std::size_t size = ObjectSize(kind);
        if (size > kLargestSmallBlock) {
            for (long i = 0; i < counts[k]; ++i) large << QString::number(size);
            continue;
        }
        const std::size_t upper =
            (size + kSmallBlockGranularity - 1) / kSmallBlockGranularity * kSmallBlockGranularity;
        small[upper]
            << QStringLiteral("%1 x %2").arg(QLatin1String(live::KindName(kind))).arg(counts[k]);
    }
    if (small.empty() && large.empty()) return std::nullopt;

    QString text = QStringLiteral("An unexpected memory leak has occurred. ");
    if (!small.empty()) {
        text += QStringLiteral("The unexpected small block leaks are:\n");
        for (const auto& [upper, parts] : small) {
            text += QStringLiteral("\n%1 - %2 bytes: %3")
                        .arg(upper - kSmallBlockGranularity + 1)
                        .arg(upper)
                        .arg(parts.join(QStringLiteral(", ")));
        }
        text += u'\n';
    }
    if (!large.empty()) {
        if (!small.empty()) text += u'\n';
        text += QStringLiteral("The sizes of unexpected leaked medium and large blocks are: ") +
                large.join(QStringLiteral(", "));
    }
    return text;
}

void ReportLeaksAtExit(const ShowMessageBoxFn& showMessageBox) {
    if (!ReportMemoryLeaksOnShutdown) return;
    const std::optional<QString> text = LeakReportText(CurrentLiveCounts());
    if (!text) return;
    std::fprintf(stderr, "%s: %s\n", kLeakReportTitle, text->toUtf8().constData());
    showMessageBox(nullptr, {QString::fromLatin1(kLeakReportTitle), *text, QMessageBox::Critical});
}

}  // namespace pasdeps
