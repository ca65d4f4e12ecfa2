/*
 * Installs writeToStderr as the toolkit's assertion handler: each failure becomes one line,
 * file(line): assert "condition" failed in function(): message, every text converted to UTF-8
 * first.
 */
#include "app/toolkit_asserts.h"

#include <cstdio>

#include <wx/debug.h>
#include <wx/string.h>

namespace korvane {
namespace {

void writeToStderr(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message) {
  std::fprintf(stderr, "%s(%d): assert \"%s\" failed in %s(): %s\n", file.utf8_str().data(), line,
               condition.utf8_str().data(), function.utf8_str().data(),
               message.utf8_str().data());
}

}  // namespace

void reportToolkitAssertsOnStderr() { wxSetAssertHandler(writeToStderr); }

}  // namespace korvane
