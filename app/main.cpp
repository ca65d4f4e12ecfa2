// The process entry: hands the command line to the toolkit, whose start-up
// builds the main window.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

#include "app/main_window.h"
#include "app/toolkit_asserts.h"

namespace {

class KorvaneApp final : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    korvane::guiMain();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(KorvaneApp);

int main(int argc, char** argv) {
  // Graph files are read and written in the user's character set.
  std::setlocale(LC_CTYPE, "");
  // Past the file size limit a save then fails with "File too large" and says
  // so, instead of ending the program and the unsaved plan with it.
  std::signal(SIGXFSZ, SIG_IGN);
  korvane::reportToolkitAssertsOnStderr();
  // When the toolkit cannot start (no display), wxEntry has already written
  // the toolkit's reason to stderr; the exit status must show the failure too.
  const int status = wxEntry(argc, argv);
  return status == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
