#pragma once

#include "runtime/exception.h"
#include "runtime/file.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// Everything modal that a program asks of the user, and the web browser: Qt's dialogs in the
// program, a scripted host in tests.
class DialogHost {
  public:
    virtual ~DialogHost() = default;

    // The file the user chose in an open dialog with that title; nothing when cancelled.
    virtual std::optional<runtime::FolderItem> ChooseFile(const std::string& title) = 0;
    // A modal message box with one text; returns when the user has answered it.
    virtual void ShowMessage(const std::string& text) = 0;
    // Opens the address in the web browser; raises RuntimeException when it cannot.
    virtual void OpenURL(const std::string& address) = 0;
};

void SetDialogHost(std::unique_ptr<DialogHost> host);
// The installed host; Qt's dialogs when none was installed.
DialogHost& CurrentDialogHost();
void ReleaseDialogHost();

std::unique_ptr<DialogHost> MakeQtDialogHost();

// An open-file dialog: set its title, then ShowModal gives the chosen file or nothing.
class OpenDialog {
  public:
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    std::optional<runtime::FolderItem> ShowModal();
    const std::optional<runtime::FolderItem>& Result() const { return result_; }

  private:
    std::string title_;
    std::optional<runtime::FolderItem> result_;
};

void MsgBox(const std::string& text);
void ShowURL(const std::string& address);

// What OpenURL raises for an address that no web browser could open.
runtime::RuntimeException AddressNotOpened(const std::string& address);

// A host that answers from a script: each open dialog takes the next queued answer; message
// boxes and addresses are recorded and passed to an optional listener at once. It can be told
// that no browser opens addresses, as on a desktop without one.
class ScriptedDialogHost : public DialogHost {
  public:
    using Listener = std::function<void(const std::string&)>;

    void QueueChoice(runtime::FolderItem file) { answers_.push_back(std::move(file)); }
    void QueueCancel() { answers_.push_back(std::nullopt); }
    std::size_t PendingAnswers() const { return answers_.size(); }

    void OnMessage(Listener listener) { onMessage_ = std::move(listener); }
    void OnURL(Listener listener) { onURL_ = std::move(listener); }
    // Called with the title of an open dialog for which no answer was queued (it is cancelled).
    void OnUnansweredDialog(Listener listener) { onUnanswered_ = std::move(listener); }
    // While set, every address is refused after it is recorded and heard.
    void SetBrowserMissing(bool missing) { browserMissing_ = missing; }

    const std::vector<std::string>& Messages() const { return messages_; }
    const std::vector<std::string>& URLs() const { return urls_; }
    const std::vector<std::string>& DialogTitles() const { return titles_; }

    std::optional<runtime::FolderItem> ChooseFile(const std::string& title) override;
    void ShowMessage(const std::string& text) override;
    void OpenURL(const std::string& address) override;

  private:
    std::vector<std::optional<runtime::FolderItem>> answers_;
    std::vector<std::string> messages_, urls_, titles_;
    Listener onMessage_, onURL_, onUnanswered_;
    bool browserMissing_ = false;
};

} // namespace framework
