/*
 * Routes MsgBox, ShowURL and OpenDialog::ShowModal through one installed DialogHost. The first use
 * installs the Qt host unless SetDialogHost has already put another in place, and
 * ReleaseDialogHost drops whichever is installed. The Qt host parents its dialogs on the active
 * window. ScriptedDialogHost instead replays queued file answers and records titles, messages and
 * addresses, so a run can go on without a user.
 */
#include "framework/dialogs.h"

#include "framework/window.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QUrl>

namespace framework {

namespace {

std::unique_ptr<DialogHost>& installedHost() {
    static std::unique_ptr<DialogHost> host;
    return host;
}

// The window the user works in, not a window kept in front of it.
QWidget* dialogParent() {
    // With no active window the parent is null, and the dialog becomes a top-level window of its
    // own.
    Window* active = ActiveWindow();
    return active ? &active->Widget() : nullptr;
}

class QtDialogHost : public DialogHost {
  public:
    std::optional<runtime::FolderItem> ChooseFile(const std::string& title) override {
        const QString path =
            QFileDialog::getOpenFileName(dialogParent(), QString::fromStdString(title));
        // The dialog returns an empty path on cancel, so a cancel gives no FolderItem.
        if (path.isEmpty())
            return std::nullopt;
        return runtime::FolderItem(path.toStdString());
    }

    // A message quotes what the user's files hold: "<b>" or "&amp;" in it shows as it is.
    void ShowMessage(const std::string& text) override {
        QMessageBox box(dialogParent());
        box.setTextFormat(Qt::PlainText);
        box.setText(QString::fromStdString(text));
        box.setStandardButtons(QMessageBox::Ok);
        // Application modality blocks input to every window of the application until OK is
        // pressed.
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
    }

    void OpenURL(const std::string& address) override {
        if (!QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(address))))
            throw AddressNotOpened(address);
    }
};

} // namespace

// The exception is returned rather than thrown, so the Qt host and the scripted host can both
// throw the same message.
runtime::RuntimeException AddressNotOpened(const std::string& address) {
    return runtime::RuntimeException("No web browser could open the address \"" + address + "\".");
}

void SetDialogHost(std::unique_ptr<DialogHost> host) {
    installedHost() = std::move(host);
}

DialogHost& CurrentDialogHost() {
    if (!installedHost())
        installedHost() = MakeQtDialogHost();
    return *installedHost();
}

void ReleaseDialogHost() {
    installedHost().reset();
}

std::unique_ptr<DialogHost> MakeQtDialogHost() {
    return std::make_unique<QtDialogHost>();
}

std::optional<runtime::FolderItem> OpenDialog::ShowModal() {
    result_ = CurrentDialogHost().ChooseFile(title_);
    return result_;
}

void MsgBox(const std::string& text) {
    CurrentDialogHost().ShowMessage(text);
}

void ShowURL(const std::string& address) {
    CurrentDialogHost().OpenURL(address);
}

// Answers are used in the order they were queued. Each title is recorded whether answered or not,
// and an empty queue reports through onUnanswered_ and gives nothing, as a cancel would.
std::optional<runtime::FolderItem> ScriptedDialogHost::ChooseFile(const std::string& title) {
    titles_.push_back(title);
    if (answers_.empty()) {
        if (onUnanswered_)
            onUnanswered_(title);
        return std::nullopt;
    }
    auto answer = std::move(answers_.front());
    answers_.erase(answers_.begin());
    return answer;
}

void ScriptedDialogHost::ShowMessage(const std::string& text) {
    messages_.push_back(text);
    if (onMessage_)
        onMessage_(text);
}

// The address is recorded and reported before the browserMissing_ check, so a failed open still
// appears in the record.
void ScriptedDialogHost::OpenURL(const std::string& address) {
    urls_.push_back(address);
    if (onURL_)
        onURL_(address);
    if (browserMissing_)
        throw AddressNotOpened(address);
}

} // namespace framework
