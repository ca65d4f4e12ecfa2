#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/progdlg.h>

#include "app/dialogs.h"

namespace korvane::testing {

// Answers the program's modal dialogs from queues and records what was asked.
class AnsweringDialogs final : public Dialogs {
 public:
  struct FileRequest {
    wxString message;
    wxString wildcard;
    long style;
  };
  struct TextRequest {
    wxString message;
    wxString caption;
    wxString defaultValue;
  };
  struct Message {
    wxString message;
    wxString caption;
    long style;
  };
  struct ProgressRequest {
    wxString title;
    wxString message;
  };

  AnsweringDialogs() { setDialogs(this); }
  ~AnsweringDialogs() override { setDialogs(nullptr); }
  AnsweringDialogs(const AnsweringDialogs&) = delete;
  AnsweringDialogs& operator=(const AnsweringDialogs&) = delete;

  // none = the user cancels.
  std::deque<std::optional<wxString>> fileAnswers;
  // The entered text; "" = cancelled or emptied. When the queue is empty the
  // default value is confirmed.
  std::deque<wxString> textAnswers;

  std::vector<FileRequest> fileRequests;
  std::vector<TextRequest> textRequests;
  std::vector<Message> messages;
  std::vector<ProgressRequest> progressRequests;
  // Answers each pulse of an open progress dialog: false presses Cancel.
  std::function<bool()> onPulse = [] { return true; };
  // Shows the real progress dialog as well, for a test that sends it input
  // through the X server; it is progressWindow while it is open.
  bool realProgress = false;
  wxWindow* progressWindow = nullptr;

  std::optional<wxString> chooseFile(wxWindow*, const wxString& message, const wxString& wildcard,
                                     long style) override {
    fileRequests.push_back({message, wildcard, style});
    if (fileAnswers.empty()) return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }

  wxString textFromUser(wxWindow*, const wxString& message, const wxString& caption,
                        const wxString& defaultValue) override {
    textRequests.push_back({message, caption, defaultValue});
    if (textAnswers.empty()) return defaultValue;
    wxString answer = textAnswers.front();
    textAnswers.pop_front();
    return answer;
  }

  void showMessage(wxWindow*, const wxString& message, const wxString& caption,
                   long style) override {
    messages.push_back({message, caption, style});
  }

  std::unique_ptr<ProgressDialog> showProgress(wxWindow* parent, const wxString& title,
                                               const wxString& message) override {
    progressRequests.push_back({title, message});
    if (realProgress) return std::make_unique<RealProgress>(*this, parent, title, message);
    return std::make_unique<Progress>(onPulse);
  }

 private:
  struct Progress final : ProgressDialog {
    explicit Progress(const std::function<bool()>& answer) : answer(answer) {}
    bool pulse() override { return answer(); }
    const std::function<bool()>& answer;
  };

  // As the program's own: its Cancel button and close box end the decode.
  struct RealProgress final : ProgressDialog {
    RealProgress(AnsweringDialogs& owner, wxWindow* parent, const wxString& title,
                 const wxString& message)
        : owner(owner),
          dialog(title, message, 100, parent,
                 wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME) {
      owner.progressWindow = &dialog;
    }
    ~RealProgress() override { owner.progressWindow = nullptr; }
    bool pulse() override { return dialog.Pulse() && owner.onPulse(); }
    AnsweringDialogs& owner;
    wxProgressDialog dialog;
  };
};

}  // namespace korvane::testing
