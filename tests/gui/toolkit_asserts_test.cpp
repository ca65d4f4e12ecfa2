/*
 * Checks that reportToolkitAssertsOnStderr installs an assertion handler that writes a failed
 * toolkit assertion to standard error and then returns to the caller. standardErrorOf points the
 * stderr stream at a file in a temporary directory, runs the action, puts the original descriptor
 * back from a duplicate, and returns what the file holds. The test restores the test runner's own
 * handler inside the action, before standard error is restored.
 */
#include "app/toolkit_asserts.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/debug.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_dir.h"

namespace korvane {
namespace {

// What the program writes to standard error while `action` runs.
template <typename Action>
std::string standardErrorOf(const testing::TempDir& dir, Action action) {
  const std::string file(dir.file("stderr").fn_str());
  // Flushing first keeps output that was buffered earlier from landing in the file.
  std::fflush(stderr);
  // Keeps a duplicate of the real descriptor, because freopen closes the original one.
  const int saved = dup(STDERR_FILENO);
  EXPECT_NE(std::freopen(file.c_str(), "w", stderr), nullptr);
  action();
  std::fflush(stderr);
  // dup2 puts the saved descriptor back as standard error, after the action's output has been
  // flushed to the file.
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::ostringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

TEST(ToolkitAsserts, AFailedAssertionIsWrittenToStandardErrorAndTheProgramGoesOn) {
  const testing::TempDir dir;
  // The test runner's handler is saved so that it can be reinstalled once the probe has fired.
  const wxAssertHandler_t testsHandler = wxTheAssertHandler;
  bool wentOn = false;
  const std::string written = standardErrorOf(dir, [&] {
    reportToolkitAssertsOnStderr();
    wxFAIL_MSG("a probe of the handler");
    wentOn = true;
    // Reinstalled inside the action, so that no later test runs with the handler under test.
    wxSetAssertHandler(testsHandler);
  });
  EXPECT_TRUE(wentOn);
  EXPECT_NE(written.find("failed in"), std::string::npos) << written;
  EXPECT_NE(written.find("a probe of the handler"), std::string::npos) << written;
}

}  // namespace
}  // namespace korvane
