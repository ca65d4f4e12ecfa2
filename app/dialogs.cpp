/*
 * Implements the Dialogs interface with the real wx dialogs, and keeps a file-scope pointer to the
 * implementation in use. dialogs() returns that pointer and setDialogs() swaps it, so a test can
 * answer every modal dialog the program opens.
 */
#include "app/dialogs.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textdlg.h>

namespace korvane {
namespace {

class WxProgress final : public ProgressDialog {
 public:
  // The range of 100 is needed only by the constructor, because the dialog is only ever pulsed and
  // never given a value; wxPD_CAN_ABORT gives it the Cancel button.
  WxProgress(wxWindow* parent, const wxString& title, const wxString& message)
      : dialog_(title, message, 100, parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME) {}
  // Pulse returns false once Cancel was pressed, and waitAnswering then stops the decoder.
  bool pulse() override { return dialog_.Pulse(); }

 private:
  wxProgressDialog dialog_;
};

class WxDialogs final : public Dialogs {
 public:
  std::optional<wxString> chooseFile(wxWindow* parent, const wxString& message,
                                     const wxString& wildcard, long style) override {
    wxFileDialog dialog(parent, message, wxEmptyString, wxEmptyString, wildcard, style);
    // Any result other than wxID_OK, a cancel included, gives no path.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
  }

  wxString textFromUser(wxWindow* parent, const wxString& message, const wxString& caption,
                        const wxString& defaultValue) override {
    return wxGetTextFromUser(message, caption, defaultValue, parent, wxDefaultCoord,
                             wxDefaultCoord, false);
  }

  void showMessage(wxWindow* parent, const wxString& message, const wxString& caption,
                   long style) override {
    wxMessageDialog dialog(parent, message, caption, style);
    dialog.ShowModal();
  }

  std::unique_ptr<ProgressDialog> showProgress(wxWindow* parent, const wxString& title,
                                               const wxString& message) override {
    return std::make_unique<WxProgress>(parent, title, message);
  }
};

WxDialogs realDialogs;
// current starts at the real dialogs, so nothing needs installing before the first dialog opens.
Dialogs* current = &realDialogs;

}  // namespace

Dialogs& dialogs() { return *current; }

// A null replacement restores the real dialogs, which lets a test undo its own.
void setDialogs(Dialogs* replacement) { current = replacement ? replacement : &realDialogs; }

}  // namespace korvane
