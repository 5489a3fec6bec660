#include "ui/window/FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace pasdeps {

std::optional<QString> PickFolderWithDialog(QWidget* owner, const QString& prompt,
                                            const QString& startFolder) {
    // The prompt becomes the dialog's caption: the toolkit's dialog has no
    // text of its own above the folder list.
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, prompt, startFolder, QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

}  // namespace pasdeps
