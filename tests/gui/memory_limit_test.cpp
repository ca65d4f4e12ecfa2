#include "app/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "temp_dir.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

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
    const testing::TempDir dir;
    const fs::path root(std::string(dir.path().fn_str()));
    for (const auto& [file, text] : c.files) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << text;
    }
    EXPECT_EQ(cgroupMemoryLimit(c.procSelfCgroup, root), c.expected);
  }
}

// The limits are set in a child process: the test program must not live
// under them.
TEST(MemoryLimit, AResourceLimitBelowThePhysicalMemoryIsTheProgramsLimit) {
  const std::uint64_t limit = memoryLimit().bytes / 2;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "RLIMIT_AS" : "RLIMIT_DATA");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit soft{};
      getrlimit(resource, &soft);
      soft.rlim_cur = limit;
      if (setrlimit(resource, &soft) != 0) _exit(2);
      const MemoryLimit found = memoryLimit();
      _exit(found.bytes == limit && !found.isPhysical ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace
}  // namespace korvane
