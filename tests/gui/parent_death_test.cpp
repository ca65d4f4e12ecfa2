// The decoder's first act: it ends with the window, even one that died
// before the decoder could ask to.
#include "decoder/parent_death.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace korvane {
namespace {

// Run in a child process, whose parent plays the window.
TEST(DieWithWindow, EndsAtOnceUnlessItsParentIsTheWindowThatStartedIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr const char* itsParent = "its parent";
  const struct {
    const char* what;
    const char* window;  // the variable's value, or none
    int exitCode;
  } cases[] = {
      {"its parent started it", itsParent, 0},
      {"started by no window", nullptr, 0},
      {"its window is gone", "1", EXIT_FAILURE},
      {"a window id that is no number", "window", EXIT_FAILURE},
      {"an empty window id", "", EXIT_FAILURE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(
        {
          if (c.window == itsParent)
            setenv(windowPidVariable, std::to_string(getppid()).c_str(), 1);
          else if (c.window)
            setenv(windowPidVariable, c.window, 1);
          else
            unsetenv(windowPidVariable);
          dieWithWindow();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(c.exitCode), "");
  }
}

}  // namespace
}  // namespace korvane
