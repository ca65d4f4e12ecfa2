#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace korvane {

// The most memory this process may use, and whether that is the machine's
// physical memory (false: a cgroup or resource limit below it).
struct MemoryLimit {
  std::uint64_t bytes;
  bool isPhysical;
};

// The least of the physical memory, the memory limits of this process's
// cgroup and of every cgroup above it, and its RLIMIT_AS and RLIMIT_DATA.
MemoryLimit memoryLimit();

// The least memory limit of the cgroups named in procSelfCgroup (the text of
// /proc/self/cgroup) and of every cgroup above them, read from the cgroup
// file systems under root (v2 "memory.max" under root, v1
// "memory.limit_in_bytes" under root/memory); none when no file sets one.
std::optional<std::uint64_t> cgroupMemoryLimit(std::string_view procSelfCgroup,
                                               const std::filesystem::path& root);

}  // namespace korvane
