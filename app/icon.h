#pragma once

class wxFrame;

namespace korvane {

// Gives the frame the icon file found by findIconFile(); without one, or
// when it cannot be decoded within a few seconds, the frame keeps the
// toolkit's default icon and nothing is reported.
void applyIcon(wxFrame* frame);

}  // namespace korvane
