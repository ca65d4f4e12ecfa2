#pragma once

#include <memory>
#include <optional>

#include <wx/string.h>

class wxWindow;

namespace korvane {

// A modal progress dialog with a Cancel button, open while the object lives.
class ProgressDialog {
 public:
  virtual ~ProgressDialog() = default;
  // Shows that the work goes on; false once the user pressed Cancel.
  virtual bool pulse() = 0;
};

// Every modal dialog the program opens goes through here, so that tests can
// answer them. The program uses the real wx dialogs.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A wxFileDialog; the chosen path, or none unless the result is wxID_OK.
  virtual std::optional<wxString> chooseFile(wxWindow* parent, const wxString& message,
                                             const wxString& wildcard, long style) = 0;
  // wxGetTextFromUser: the entered text, or "" when cancelled.
  virtual wxString textFromUser(wxWindow* parent, const wxString& message, const wxString& caption,
                                const wxString& defaultValue) = 0;
  // A modal wxMessageDialog.
  virtual void showMessage(wxWindow* parent, const wxString& message, const wxString& caption,
                           long style) = 0;
  // A wxProgressDialog that pulses, application-modal, with Cancel.
  virtual std::unique_ptr<ProgressDialog> showProgress(wxWindow* parent, const wxString& title,
                                                       const wxString& message) = 0;
};

// The dialogs in use: the real ones unless a test installed its own.
Dialogs& dialogs();
// Installs a replacement (tests); nullptr restores the real dialogs.
void setDialogs(Dialogs* replacement);

}  // namespace korvane
