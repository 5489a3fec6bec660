/*
 * Asks for a file name to save under and the format, as the index of the chosen filter, keeping
 * the default suffix in step with that filter.
 */
#include "ui/window/SaveFilePicker.h"

#include <QFileDialog>

namespace pasdeps {

std::optional<SaveFileChoice> PickSaveFileWithDialog(QWidget* owner, const QString& caption,
                                                     const QStringList& filters,
                                                     const QStringList& suffixes) {
    QFileDialog dialog(owner, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    const auto suffixFor = [&](const QString& filter) {
        // `filters` and `suffixes` are paired by position; a filter beyond the end of `suffixes`
        // gets no default suffix.
        const qsizetype index = filters.indexOf(filter);
        return index >= 0 && index < suffixes.size() ? suffixes[index] : QString();
    };
    if (!filters.isEmpty()) dialog.setDefaultSuffix(suffixFor(filters.front()));
    // The signal comes only when the user selects a filter, hence the separate start value above.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return SaveFileChoice{dialog.selectedFiles().front(),
                          static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace pasdeps
