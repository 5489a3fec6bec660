/*
 * Runs handlers of the window so that no exception leaves them, and turns what they throw into an
 * error box. Run catches, ShowOrPrint tries the box through the replaceable function, and standard
 * error is the last resort. Two free functions prepare the texts for title and message.
 */
#include "ui/window/ErrorDisplay.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/FileRoutines.h"
#include "ui/common/DisplayText.h"

namespace pasdeps {

void ShowModalMessageBox(QWidget* owner, const MessageBoxContent& content) {
    QMessageBox box(content.icon, content.title, content.text, QMessageBox::Ok, owner);
    box.exec();
}

QString ApplicationTitle(std::string_view executablePath) {
    std::string_view name = ExtractFileName(executablePath);
    // Without a full stop find gives npos, and substr then keeps the whole name.
    name = name.substr(0, name.find('.'));
    const QString title = DisplayText(name);
    if (title.isEmpty()) return title;
    return title.left(1) + title.mid(1).toLower();
}

QString ErrorBoxText(const QString& message) {
    // "Disk full" ends in "l", which comes after ".", and becomes "Disk full."; "Stop!" stays as
    // it is.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

ErrorDisplay::ErrorDisplay(QString applicationTitle, ShowMessageBoxFn showMessageBox)
    : title_(std::move(applicationTitle)), showMessageBox_(std::move(showMessageBox)) {}

void ErrorDisplay::Run(QWidget* owner, const std::function<void()>& handler) const noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowOrPrint(owner, error.what());
    } catch (...) {
        ShowOrPrint(owner, "Unknown error");
    }
}

void ErrorDisplay::ShowOrPrint(QWidget* owner, std::string_view message) const noexcept {
    try {
        ShowError(owner, message);
        return;
    } catch (...) {
        // The box could not be shown (no memory left for it, say). The
        // message still reaches whoever started the program, through a call
        // that needs no memory, and the program goes on.
    }
    // The length is passed along because a string_view need not end in a null character.
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

void ErrorDisplay::ShowError(QWidget* owner, std::string_view message) const {
    showMessageBox_(owner, {title_, ErrorBoxText(DisplayText(message)), QMessageBox::Critical});
}

}  // namespace pasdeps
