/*
 * Finds the most memory this process may use on Linux. That is the least of the physical memory,
 * the cgroup memory limits along the process's cgroup path, and the soft RLIMIT_AS and
 * RLIMIT_DATA. Each source gives none when it sets nothing, and leastMemoryLimit treats none as no
 * limit. It keeps the smallest bound and marks whether that is the physical memory. The cgroup
 * part parses the text of /proc/self/cgroup and reads v2 "memory.max" or v1
 * "memory.limit_in_bytes" for each cgroup, from its own up to the hierarchy's root.
 */
#include "app/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// The largest value stands for no limit, so std::min treats every missing bound alike; a real
// limit of exactly this value also counts as none.
constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

std::optional<std::uint64_t> physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // A system that does not tell sets no limit but the others.
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  // Multiplied in 64 bits: for example, 4,194,304 pages of 4096 bytes gives 17,179,869,184 bytes,
  // too large for a 32-bit long.
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The number in a cgroup limit file; "max", a missing file or anything else
// sets no limit.
std::uint64_t limitInFile(const fs::path& file) {
  std::ifstream in(file);
  std::uint64_t bytes = 0;
  // A failed read, such as the word "max" or a missing file, gives noLimit.
  if (!(in >> bytes)) return noLimit;
  return bytes;
}

// The least limit in `file` of the cgroup at `path` under `hierarchy` and of
// every cgroup above it, up to the hierarchy's root.
std::uint64_t limitUpTheTree(const fs::path& hierarchy, const std::string& path,
                             const char* file) {
  std::uint64_t least = noLimit;
  // relative_path drops the leading "/", so hierarchy / cgroup stays under hierarchy. For "/a/b"
  // the loop reads "a/b", then "a", then "", which is the root's own file, and only then returns.
  for (fs::path cgroup = fs::path(path).relative_path();; cgroup = cgroup.parent_path()) {
    least = std::min(least, limitInFile(hierarchy / cgroup / file));
    if (cgroup.empty()) return least;
  }
}

bool namesMemoryController(const std::string& controllers) {
  std::istringstream list(controllers);
  for (std::string controller; std::getline(list, controller, ',');)
    if (controller == "memory") return true;
  return false;
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::uint64_t> cgroupMemoryLimit(std::string_view procSelfCgroup,
                                               const fs::path& root) {
  std::uint64_t least = noLimit;
  std::istringstream lines{std::string(procSelfCgroup)};
  // Each line is "hierarchy-ID:controllers:path"; cgroup v2's is "0::path".
  for (std::string line; std::getline(lines, line);) {
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string id = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    // A v2 line has ID "0" and an empty controller list; its files sit directly under root.
    if (id == "0" && controllers.empty())
      least = std::min(least, limitUpTheTree(root, path, "memory.max"));
    else if (namesMemoryController(controllers))
      least = std::min(least, limitUpTheTree(root / "memory", path, "memory.limit_in_bytes"));
  }
  // Empty text, lines without two colons, or files that hold no number all leave noLimit, which
  // gives none.
  if (least == noLimit) return std::nullopt;
  return least;
}

std::optional<std::uint64_t> softResourceLimit(int resource) {
  rlimit limit{};
  // An unlimited soft limit gives none, as does a failed getrlimit.
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

MemoryLimit leastMemoryLimit(const MemoryBounds& bounds) {
  const std::uint64_t physical = bounds.physical.value_or(noLimit);
  const std::uint64_t process =
      std::min({bounds.cgroup.value_or(noLimit), bounds.addressSpace.value_or(noLimit),
                bounds.data.value_or(noLimit)});
  // A tie goes to the physical memory, which is then named as the computer's. With every bound
  // missing, the result is noLimit marked as physical.
  if (process < physical) return {process, false};
  return {physical, true};
}

MemoryLimit memoryLimit() {
  return leastMemoryLimit({physicalMemory(),
                           cgroupMemoryLimit(fileText("/proc/self/cgroup"), "/sys/fs/cgroup"),
                           softResourceLimit(RLIMIT_AS), softResourceLimit(RLIMIT_DATA)});
}

}  // namespace korvane
