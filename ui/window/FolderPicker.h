#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace pasdeps {

// Lets the user choose a folder: `prompt` says what for, `startFolder` is
// selected when it is not empty. The chosen folder's full path, or none when
// the user cancelled. Replaceable, so that tests need no modal dialog.
using PickFolderFn = std::function<std::optional<QString>(QWidget* owner, const QString& prompt,
                                                          const QString& startFolder)>;

// The toolkit's folder dialog, modal over `owner`: folders only, no files
// listed, nothing created, renamed or deleted from it.
std::optional<QString> PickFolderWithDialog(QWidget* owner, const QString& prompt,
                                            const QString& startFolder);

}  // namespace pasdeps
