// Saving a small plan over itself at the end of a long path against a short
// one, on tmpfs, where no disk hides what the walk of the path costs: each
// folder on the way should be looked at once, no more.
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <filesystem>
#include <string>

#include "files/text_file.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// /dev/shm where it is a tmpfs, else the temporary folder, which the label then names.
fs::path memoryFolder() {
  struct statfs system;
  if (::statfs("/dev/shm", &system) == 0 && system.f_type == TMPFS_MAGIC) return "/dev/shm";
  return fs::temp_directory_path();
}

void BM_SaveSmallPlanFoldersDeep(benchmark::State& state) {
  const fs::path base = memoryFolder();
  std::string pattern = (base / "korvane-bench-XXXXXX").string();
  fs::path folder = ::mkdtemp(pattern.data());
  const fs::path scratch = folder;
  // The scratch folder is the first of them.
  for (int depth = 1; depth < state.range(0); ++depth) folder /= "d" + std::to_string(depth);
  fs::create_directories(folder);
  const fs::path file = folder / "plan.gph";
  const std::string plan =
      "digraph PortalLinks {\n  \"Fountain\" -> \"Old Mill\";\n  \"Old Mill\" -> \"Tower\";\n}\n";
  if (replaceFileContents(file, plan)) state.SkipWithError("cannot save in the scratch folder");
  for (auto _ : state) benchmark::DoNotOptimize(replaceFileContents(file, plan));
  if (base != "/dev/shm") state.SetLabel("not on tmpfs: " + base.string());
  fs::remove_all(scratch);
}
BENCHMARK(BM_SaveSmallPlanFoldersDeep)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvane
