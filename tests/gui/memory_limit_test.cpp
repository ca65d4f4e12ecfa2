/*
 * Tests how the program finds its memory limit. cgroupMemoryLimit is given the text of a process's
 * cgroup file and the root of a fake cgroup tree built in a temporary directory. It must return
 * the least limit found along the process's cgroup path, reading v2 files directly under the root
 * and v1 files under "memory". leastMemoryLimit picks the least of the physical memory and the
 * program's own bounds, and imageFileTooLongReason turns that choice into a message.
 * softResourceLimit and memoryLimit are checked in forked children that lower RLIMIT_AS or
 * RLIMIT_DATA, so the test process keeps its own limits.
 */
#include "app/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/image_size.h"
#include "temp_dir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// Each case creates only the files it lists. A "max" file, a missing file, or a limit on a line of
// another controller gives no bound. For example, in the hybrid case the v1 path "/a" yields
// 900000000 and the v2 path "/b" yields 800000000, so the expected limit is 800000000.
TEST(CgroupMemoryLimit, TheLeastOfTheProcesssCgroupAndEveryOneAboveIt) {
  const struct {
    const char* what;
    const char* procSelfCgroup;
    std::map<std::string, std::string> files;  // under the cgroup root
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"v2", "0::/user.slice/app.scope\n",
       {{"user.slice/app.scope/memory.max", "1073741824\n"}}, 1073741824},
      {"v2, a tighter ancestor", "0::/a/b/c\n",
       {{"a/b/c/memory.max", "4000000000\n"},
        {"a/b/memory.max", "max\n"},
        {"a/memory.max", "2000000000\n"}},
       2000000000},
      {"v2, at the root of a container's mount", "0::/\n", {{"memory.max", "3000000000\n"}},
       3000000000},
      {"v2, no limit anywhere",
       "0::/a/b\n",
       {{"a/b/memory.max", "max\n"}, {"a/memory.max", "max\n"}},
       std::nullopt},
      {"v1", "4:memory:/docker/box\n",
       {{"memory/docker/box/memory.limit_in_bytes", "536870912\n"},
        {"memory/docker/memory.limit_in_bytes", "9223372036854771712\n"}},
       536870912},
      {"v1, memory among other controllers", "5:cpuacct,memory:/box\n",
       {{"memory/box/memory.limit_in_bytes", "700000000\n"}}, 700000000},
      {"v1 limit on another controller's line is not read", "3:cpu:/box\n",
       {{"memory/box/memory.limit_in_bytes", "700000000\n"}}, std::nullopt},
      {"hybrid: the least of both", "9:name=systemd:/\n4:memory:/a\n0::/b\n",
       {{"memory/a/memory.limit_in_bytes", "900000000\n"}, {"b/memory.max", "800000000\n"}},
       800000000},
      {"missing files", "0::/gone\n4:memory:/gone\n", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh directory, so no file from an earlier case can lower a later case's
    // result.
    const testing::TempDir dir;
    const fs::path root(std::string(dir.path().fn_str()));
    for (const auto& [file, text] : c.files) {
      // std::ofstream does not create missing parent directories, so they are made first.
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << text;
    }
    // Passing the fake root instead of the system mount is what lets the listed files stand in for
    // the cgroup tree.
    EXPECT_EQ(cgroupMemoryLimit(c.procSelfCgroup, root), c.expected);
  }
}

// The bounds are ordered as physical memory, cgroup, address-space limit and data limit. A bound
// equal to the physical memory still counts as the computer's, while a program limit strictly
// below it counts as the program's. For example, {8, 3, 4, 1.1} GB gives 1.1 GB with the program's
// wording.
TEST(LeastMemoryLimit, TheLeastBoundNamedAsTheComputersOrTheProgramsOwn) {
  constexpr std::uint64_t gb = 1'000'000'000;
  const struct {
    const char* what;
    MemoryBounds bounds;
    std::uint64_t bytes;
    const char* reason;  // as the message names it
  } cases[] = {
      {"only the physical memory", {8 * gb, {}, {}, {}}, 8 * gb,
       "it is larger than half of this computer's 8.0 GB"},
      {"a cgroup below it", {8 * gb, 2 * gb, {}, {}}, 2 * gb,
       "it is larger than half of the 2.0 GB that this program may use"},
      {"the address-space limit least", {8 * gb, 3 * gb, 1 * gb, 4 * gb}, 1 * gb,
       "it is larger than half of the 1.0 GB that this program may use"},
      {"the data limit least", {8 * gb, 3 * gb, 4 * gb, 1'100'000'000}, 1'100'000'000,
       "it is larger than half of the 1.1 GB that this program may use"},
      {"limits above the physical memory", {8 * gb, 16 * gb, 9 * gb, 32 * gb}, 8 * gb,
       "it is larger than half of this computer's 8.0 GB"},
      {"a limit equal to it", {8 * gb, 8 * gb, {}, {}}, 8 * gb,
       "it is larger than half of this computer's 8.0 GB"},
      {"physical memory unknown", {{}, {}, {}, 2 * gb}, 2 * gb,
       "it is larger than half of the 2.0 GB that this program may use"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The reason text depends on both the byte count and whether the least bound was the physical
    // one.
    const MemoryLimit limit = leastMemoryLimit(c.bounds);
    EXPECT_EQ(limit.bytes, c.bytes);
    EXPECT_EQ(imageFileTooLongReason(limit), c.reason);
  }
}

// Whether a child, given this soft limit of resource, reads it back. Under
// the lowered limit the child only reads it and raises it again: with
// AddressSanitizer's reserved address space no new mapping fits below it.
bool childReadsItsSoftLimit(int resource, rlim_t soft) {
  // The old limits are kept so the child can restore the soft limit and keep the hard limit
  // unchanged.
  rlimit old{};
  if (getrlimit(resource, &old) != 0) return false;
  // Forking confines the lowered limit to the child, so the test process's own limit is never
  // changed.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    const rlimit lowered{soft, old.rlim_max};
    // Exit code 2 marks a refused setrlimit, which is distinct from the mismatch code 1. Either
    // one makes the parent return false.
    if (setrlimit(resource, &lowered) != 0) _exit(2);
    const std::optional<std::uint64_t> found = softResourceLimit(resource);
    // Unlimited reads as none.
    const bool same = soft == RLIM_INFINITY ? !found : found && *found == soft;
    setrlimit(resource, &old);
    // _exit ends the child without running the test framework's exit handlers, which are copies of
    // the parent's.
    _exit(same ? 0 : 1);
  }
  int status = 0;
  // The result is true only when this child ended normally with status 0. A signal or a failed
  // wait counts as false.
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SoftResourceLimit, ReadsTheLimitInForce) {
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
    rlimit limit{};
    ASSERT_EQ(getrlimit(resource, &limit), 0);
    // Capping the value at the hard limit keeps the soft limit legal. An unlimited hard limit
    // gives 1<<30, and a lower hard limit is used as it stands.
    EXPECT_TRUE(childReadsItsSoftLimit(resource, std::min<rlim_t>(limit.rlim_max, 1ull << 30)));
    // The hard limit, or none when unlimited.
    EXPECT_TRUE(childReadsItsSoftLimit(resource, limit.rlim_max));
  }
}

#ifndef __SANITIZE_ADDRESS__
// The whole reading, with files and allocations, under a limit just below
// the least bound: only where the runtime has not reserved the address space.
TEST(MemoryLimit, AResourceLimitBelowTheOtherBoundsIsTheProgramsLimit) {
  // Setting the limit 4096 bytes below the current least bound makes the resource limit the strict
  // least. The result must therefore report exactly this number, and not as physical memory. The
  // limit is computed before forking.
  const std::uint64_t limit = memoryLimit().bytes - 4096;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit soft{};
      // Only the soft value changes, and the hard limit read here is written back with it.
      getrlimit(resource, &soft);
      soft.rlim_cur = limit;
      if (setrlimit(resource, &soft) != 0) _exit(2);
      const MemoryLimit found = memoryLimit();
      // The child reads the whole limit anew under the lowered soft limit, including files and
      // allocations.
      _exit(found.bytes == limit && !found.isPhysical ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The raw status is streamed so that a signal or an odd exit code shows in the failure
    // message.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}
#endif

}  // namespace
}  // namespace korvane
