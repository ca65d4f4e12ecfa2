/*
 * Passes aboutMessage, titled "About Korvane", to dialogs() as an OK information message.
 */
#include "app/about_box.h"

#include <wx/defs.h>

#include "app/dialogs.h"

namespace korvane {

void showAbout(wxWindow* frame) {
  dialogs().showMessage(frame, aboutMessage, "About Korvane", wxOK | wxICON_INFORMATION);
}

}  // namespace korvane
