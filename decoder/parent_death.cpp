#include "decoder/parent_death.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace korvane {

void dieWithWindow() {
  // The signal comes when the thread that started us ends, not the whole
  // window: the window starts the decoder from its main thread, which ends
  // only with the window. It stays armed across exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A window that died before the signal was armed left us to another parent.
  const char* window = std::getenv(windowPidVariable);
  if (window == nullptr) return;
  char* end = nullptr;
  const long windowPid = std::strtol(window, &end, 10);
  if (end == window || *end != '\0' || windowPid != static_cast<long>(getppid()))
    std::_Exit(EXIT_FAILURE);
}

}  // namespace korvane
