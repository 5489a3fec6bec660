#include "ui/window/LeakReport.h"

#include <QStringList>
#include <cstdio>
#include <map>

#include "memory/BackgroundRelease.h"
#include "platform/LiveObjects.h"

namespace pasdeps {
namespace {

// Heap blocks come in classes of this many bytes; larger objects are no small blocks.
constexpr std::size_t kSmallBlockGranularity = 16;
constexpr std::size_t kLargestSmallBlock = 2608;

}  // namespace

LiveCounts CurrentLiveCounts() {
    // A stopped analysis may still be going down on the releaser's thread;
    // what it held is no leak.
    WaitForBackgroundReleases();
    return live::Counts();
}

std::optional<QString> LeakReportText(const LiveCounts& counts) {
    // Upper end of the size class -> "Kind x count" parts, in kind order.
    std::map<std::size_t, QStringList> small;
    QStringList large;
    for (const live::KindCount& kind : counts) {
        if (kind.count <= 0) continue;
        if (kind.size > kLargestSmallBlock) {
            for (long i = 0; i < kind.count; ++i) large << QString::number(kind.size);
            continue;
        }
        const std::size_t upper = (kind.size + kSmallBlockGranularity - 1) /
                                  kSmallBlockGranularity * kSmallBlockGranularity;
        small[upper] << QStringLiteral("%1 x %2").arg(QLatin1String(kind.name)).arg(kind.count);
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
