/*
 * Opens a display connection of its own and redirects every child of the root window
 * automatically. Without a display or the Composite extension, it only warns and leaves display_
 * null, which the destructor checks before closing.
 */
#include "tests/gui/kept_window_contents.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xcomposite.h>

#include <cstdio>

namespace korvane::testing {

KeptWindowContents::KeptWindowContents() : display_(XOpenDisplay(nullptr)) {
  int eventBase = 0, errorBase = 0;
  if (!display_ || !XCompositeQueryExtension(display_, &eventBase, &errorBase)) {
    std::fprintf(stderr, "no Composite extension: tests that read windows back need them unobscured\n");
    return;
  }
  // The redirection lasts as long as this connection.
  XCompositeRedirectSubwindows(display_, DefaultRootWindow(display_), CompositeRedirectAutomatic);
  XSync(display_, False);
}

KeptWindowContents::~KeptWindowContents() {
  if (display_) XCloseDisplay(display_);
}

}  // namespace korvane::testing
