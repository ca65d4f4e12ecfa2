// The process entry: hands the command line to the toolkit, whose start-up
// builds the main window.
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <clocale>

#include "app/main_window.h"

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
  return wxEntry(argc, argv);
}
