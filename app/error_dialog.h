#pragma once

#include <string>

#include <wx/string.h>

class wxWindow;

namespace korvane {

// Shows an error message (UTF-8) in a modal message box. Bytes that are not
// valid UTF-8 (a file name, a quoted piece of a file) are shown as "\xHH":
// the toolkit would turn the whole message into an empty one. Give a file
// name as its bytes (fn_str): a wxString holds the invalid ones as private-use
// characters, which show as nothing.
void showError(wxWindow* parent, const std::string& message, const wxString& caption);

}  // namespace korvane
