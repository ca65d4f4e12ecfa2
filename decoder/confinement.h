#pragma once

namespace korvane {

// Confines this process, every thread of it, for good: it can still read
// files, map memory, start threads, write to descriptors it holds and
// signal itself, but it can no longer open a file for writing, create or
// change a path, run a program, start a process, open a socket, touch
// another process or reach the kernel's interfaces that a decoder never
// needs. Sets no-new-privileges first, so that no program it could still
// reach gains rights. False when the kernel refuses the filter.
bool confineSelf();

}  // namespace korvane
