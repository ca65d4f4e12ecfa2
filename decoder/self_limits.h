#pragma once

#include <cstdint>

namespace korvane {

// Limits this process before it reads a byte of an image: no core file, and
// an address space of what it already uses (its code and libraries) and
// extraBytes more; and makes it the first that the kernel ends when a
// cgroup runs out of memory. False when a limit cannot be set.
bool limitSelf(std::uint64_t extraBytes);

}  // namespace korvane
