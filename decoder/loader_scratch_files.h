#pragma once

#include <set>

namespace korvane {

// The descriptors this process has open now.
std::set<int> openDescriptors();

// Removes the names of the files that were opened for writing since
// `before` was taken, keeping them open: gdk-pixbuf's XPM and XBM loaders
// write the image to a scratch file that they would remove only once
// confined, where removing a name is refused.
void unlinkScratchFilesOpenedSince(const std::set<int>& before);

}  // namespace korvane
