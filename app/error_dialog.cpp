/*
 * Sends an error message through the installed dialogs as an OK-only error box, after making its
 * invalid UTF-8 bytes visible.
 */
#include "app/error_dialog.h"

#include <wx/msgdlg.h>

#include "app/dialogs.h"
#include "files/visible_text.h"

namespace korvane {

void showError(wxWindow* parent, const std::string& message, const wxString& caption) {
  dialogs().showMessage(parent, wxString::FromUTF8(visibleUtf8(message)), caption,
                        wxOK | wxICON_ERROR);
}

}  // namespace korvane
