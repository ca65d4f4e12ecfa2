#pragma once

class wxFrame;

namespace korvane {

// Gives the frame the icon file found by findIconFile(); without one the
// frame keeps the toolkit's default icon and nothing is reported.
void applyIcon(wxFrame* frame);

}  // namespace korvane
