#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <string_view>

class QWidget;

namespace pasdeps {

// What a message box shows. The box always has one OK button.
struct MessageBoxContent {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
};

// Shows a modal message box owned by `owner` (none: modal for the whole
// application). Replaceable, so that tests can see the box without a modal loop.
using ShowMessageBoxFn = std::function<void(QWidget* owner, const MessageBoxContent& content)>;

// The real box.
void ShowModalMessageBox(QWidget* owner, const MessageBoxContent& content);

// The application's title, made from the executable's path: its file name,
// cut at the first full stop, with every character after the first in lower
// case ("/opt/TOOL.V2.EXE" gives "Tool").
QString ApplicationTitle(std::string_view executablePath);

// An error message as the error box shows it: a full stop is appended when the
// message is not empty and its last character comes after "." in code order,
// so a message ending in a letter or a digit gets one, and one ending in ".",
// ")", "!" or a blank does not.
QString ErrorBoxText(const QString& message);

// The one place where errors that leave a handler of the window end: each
// handler runs through Run, and an error is shown in an error box titled with
// the application title; the program goes on. Run itself never throws: when
// the box cannot be shown either, the message goes to standard error.
class ErrorDisplay {
public:
    ErrorDisplay(QString applicationTitle, ShowMessageBoxFn showMessageBox);

    void Run(QWidget* owner, const std::function<void()>& handler) const noexcept;
    void ShowError(QWidget* owner, std::string_view message) const;

    const QString& ApplicationTitle() const noexcept { return title_; }

private:
    void ShowOrPrint(QWidget* owner, std::string_view message) const noexcept;

    QString title_;
    ShowMessageBoxFn showMessageBox_;
};

}  // namespace pasdeps
