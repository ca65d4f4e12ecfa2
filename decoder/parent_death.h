#pragma once

namespace korvane {

// The environment variable in which the window hands its process id to the
// decoder it starts.
inline constexpr const char* windowPidVariable = "KORVANE_WINDOW_PID";

// Ends the decoder with the window: the kernel sends SIGKILL once the window
// is gone, and a window that is already gone ends the decoder here. Called
// first thing in main, before anything else can take time.
void dieWithWindow();

}  // namespace korvane
