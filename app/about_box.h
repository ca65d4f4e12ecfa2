#pragma once

class wxWindow;

namespace korvane {

inline constexpr char aboutMessage[] =
    "Korvane 0.10\n"
    "Ingress portal link optimizer\n"
    "\n"
    "Free to use and share; it comes with no warranty of any kind.\n"
    "Questions and bug reports go to the issue tracker of the Korvane project.";

// The About box: a modal information message over the main frame.
void showAbout(wxWindow* frame);

}  // namespace korvane
