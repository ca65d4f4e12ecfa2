#include "decoder/self_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace korvane {
namespace {

// The address space this process uses now, from the first field of
// /proc/self/statm, in pages.
std::uint64_t usedAddressSpace() {
  std::uint64_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Lowers both limits of resource to at most bytes: the code that runs later
// cannot raise them again.
bool lowerLimit(int resource, std::uint64_t bytes) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return false;
  const auto lowered = static_cast<rlim_t>(bytes);
  if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > lowered) limit.rlim_max = lowered;
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > lowered) limit.rlim_cur = lowered;
  return setrlimit(resource, &limit) == 0;
}

// Where memory runs out for a whole cgroup, the kernel ends the process
// with the highest score first: this one, not the window. Where /proc cannot
// say so, the address-space limit still holds.
void comeFirstWhenMemoryRunsOut() { std::ofstream("/proc/self/oom_score_adj") << 1000; }

}  // namespace

bool limitSelf(std::uint64_t extraBytes) {
  const std::uint64_t used = usedAddressSpace();
  const std::uint64_t most = std::max(used, used + extraBytes);  // no overflow past 2^64
  comeFirstWhenMemoryRunsOut();
  return lowerLimit(RLIMIT_CORE, 0) && lowerLimit(RLIMIT_AS, most);
}

}  // namespace korvane
