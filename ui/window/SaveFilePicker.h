#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace pasdeps {

// A file the user chose to save to, and which of the offered kinds of file.
struct SaveFileChoice {
    QString path;
    int filter = 0;  // index into the offered filters
};

// Asks where to save: `filters` are the kinds of file offered ("DOT (*.dot)"),
// `suffixes` the extension to add to a name typed without one, per filter.
// None when the user cancelled. Replaceable, so that tests need no dialog.
using PickSaveFileFn = std::function<std::optional<SaveFileChoice>(
    QWidget* owner, const QString& caption, const QStringList& filters,
    const QStringList& suffixes)>;

// The toolkit's file dialog, modal over `owner`; it asks before replacing a file.
std::optional<SaveFileChoice> PickSaveFileWithDialog(QWidget* owner, const QString& caption,
                                                     const QStringList& filters,
                                                     const QStringList& suffixes);

}  // namespace pasdeps
