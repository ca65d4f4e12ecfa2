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

// Each bound on this process's memory as read; none where nothing sets one.
struct MemoryBounds {
  std::optional<std::uint64_t> physical;
  std::optional<std::uint64_t> cgroup;
  std::optional<std::uint64_t> addressSpace;  // the soft RLIMIT_AS
  std::optional<std::uint64_t> data;          // the soft RLIMIT_DATA
};

// The least of the bounds, named as the computer's when no cgroup or
// resource limit lies below the physical memory.
MemoryLimit leastMemoryLimit(const MemoryBounds& bounds);

// The least of the physical memory, the memory limits of this process's
// cgroup and of every cgroup above it, and its RLIMIT_AS and RLIMIT_DATA.
MemoryLimit memoryLimit();

// The soft limit of a resource (RLIMIT_AS, RLIMIT_DATA); none when it is
// unlimited or cannot be read. Allocates nothing, so it can be called under
// a limit that leaves no room for a new mapping.
std::optional<std::uint64_t> softResourceLimit(int resource);

// The least memory limit of the cgroups named in procSelfCgroup (the text of
// /proc/self/cgroup) and of every cgroup above them, read from the cgroup
// file systems under root (v2 "memory.max" under root, v1
// "memory.limit_in_bytes" under root/memory); none when no file sets one.
std::optional<std::uint64_t> cgroupMemoryLimit(std::string_view procSelfCgroup,
                                               const std::filesystem::path& root);

}  // namespace korvane
