// Runs the GUI tests inside a real wx application (under Xvfb in CI).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>
#include <cstdlib>
#include <cstdio>

#include "tests/gui/kept_window_contents.h"

namespace {

// A failed assertion of the toolkit fails the test that made it, instead of
// showing a dialog that no one answers.
void failTheTest(const wxString& file, int line, const wxString& function,
                 const wxString& condition, const wxString& message) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "toolkit assertion \"" << condition.utf8_str().data() << "\" failed in "
      << function.utf8_str().data() << "(): " << message.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The test program lives apart from the decoder it starts, as an installed
  // program does.
  setenv("korvane_libexecdir", KORVANE_DECODER_DIR, 1);
  std::setlocale(LC_CTYPE, "");
  // Without an application object of its own, wxEntryStart would set up a
  // console application and never start GTK.
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the GUI toolkit (is DISPLAY set?)\n");
    return 1;
  }
  wxSetAssertHandler(failTheTest);
  wxInitAllImageHandlers();
  int result = 0;
  {
    const korvane::testing::KeptWindowContents keptContents;
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
