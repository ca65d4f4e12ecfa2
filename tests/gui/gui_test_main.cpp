// Runs the GUI tests inside a real wx application (under Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>
#include <cstdio>

#include "tests/gui/kept_window_contents.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::setlocale(LC_CTYPE, "");
  // Without an application object of its own, wxEntryStart would set up a
  // console application and never start GTK.
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
    return 1;
  }
  wxInitAllImageHandlers();
  int result = 0;
  {
    const korvane::testing::KeptWindowContents keptContents;
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
