// A path through the kernel's own links (a process's working folder or open
// folder in /proc, and /dev/fd, which leads there) is saved to the folder
// that the kernel holds, as the kernel would open it: also when that folder
// was deleted since, or lies below a folder that the saver has closed, which
// the text of the link would have to pass through.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/files/file_bytes.h"
#include "tests/files/saver.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::Saver;

const std::string oldBytes = "old bytes, longer than the new ones\n";
const std::string newBytes = "digraph PortalLinks {\n  \"Fountain\" -> \"Old Mill\";\n}\n";

// Where the saver stands when it saves: its working folder, or a folder it
// keeps open as descriptor 7.
void standIn(const fs::path& folder) {
  if (::chdir(folder.c_str()) != 0) std::_Exit(3);
  const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || ::dup2(fd, 7) != 7) std::_Exit(3);
}

struct Case {
  std::string name;
  std::string path;  // as typed
  // Done by the saver just before it saves, in the case's folder.
  std::function<void(const fs::path&)> setUp;
  std::string saved;  // where the bytes land, below the case's folder
  std::optional<std::string> reason = {};  // "{folder}" stands for the case's folder
};

void deletedWorkingFolder(const fs::path& folder) {
  standIn(folder / "gone");
  if (::rmdir((folder / "gone").c_str()) != 0) std::_Exit(3);
}
// The saver closes a folder of its own above the one it stands in.
void belowClosedFolder(const fs::path& folder, mode_t closedMode) {
  standIn(folder / "closed/work");
  if (::chmod((folder / "closed").c_str(), closedMode) != 0) std::_Exit(3);
}

const std::vector<Case> cases = {
    {"deleted-working-folder-parent", "/proc/self/cwd/../plan.gph", deletedWorkingFolder,
     "plan.gph"},
    {"deleted-working-folder-parent-by-descriptor", "/dev/fd/7/../plan.gph",
     deletedWorkingFolder, "plan.gph"},
    // Nothing can be made in a deleted folder; the kernel says so.
    {"deleted-working-folder", "/proc/self/cwd/plan.gph", deletedWorkingFolder, "",
     "cannot create a file in {folder}/gone (deleted): No such file or directory"},
    {"below-a-folder-closed-to-all", "/proc/self/cwd/plan.gph",
     [](const fs::path& f) { belowClosedFolder(f, 0600); }, "closed/work/plan.gph"},
    {"below-a-folder-closed-to-others", "/proc/self/cwd/plan.gph",
     [](const fs::path& f) { belowClosedFolder(f, 0700); }, "closed/work/plan.gph"},
    {"open-folder-below-a-closed-one", "/dev/fd/7/new.gph",
     [](const fs::path& f) { belowClosedFolder(f, 0600); }, "closed/work/new.gph"},
    {"open-folder-in-proc", "/proc/self/fd/7/new.gph",
     [](const fs::path& f) { belowClosedFolder(f, 0600); }, "closed/work/new.gph"},
};

std::string withFolder(std::string text, const std::string& folder) {
  const auto at = text.find("{folder}");
  if (at != std::string::npos) text.replace(at, 8, folder);
  return text;
}

// Every file below `folder`, with its bytes.
std::vector<std::pair<std::string, std::string>> filesBelow(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.emplace_back(fs::relative(entry.path(), folder).string(),
                         testing::bytesOf(entry.path()));
  std::sort(files.begin(), files.end());
  return files;
}

class KernelLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("korvane-kernel-links-" + std::to_string(std::random_device{}()));
    fs::create_directory(dir);
    dir = fs::canonical(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The case's folder, the saver's: a folder to stand in, below a folder to close.
  fs::path sceneFor(const Case& c, const Saver& saver, bool existing) {
    const fs::path folder = dir / saver.name / (existing ? "existing" : "new") / c.name;
    fs::create_directories(folder / "closed/work");
    fs::create_directories(folder / "gone");
    if (existing) {
      testing::writeBytes(folder / "plan.gph", oldBytes);
      testing::writeBytes(folder / "closed/work/plan.gph", oldBytes);
      testing::writeBytes(folder / "closed/work/new.gph", oldBytes);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      EXPECT_EQ(::lchown(entry.path().c_str(), saver.uid, saver.gid), 0);
    EXPECT_EQ(::chown(folder.c_str(), saver.uid, saver.gid), 0);
    return folder;
  }

  fs::path dir;
};

TEST_F(KernelLinks, PathsThroughProcAreSavedWhereTheKernelLeads) {
  std::error_code error;
  if (!fs::is_directory("/proc/self/fd", error))
    GTEST_SKIP() << "no /proc here: the kernel's links cannot be tried";
  const bool devFd = fs::read_symlink("/dev/fd", error) == "/proc/self/fd";
  for (const Saver& saver : {testing::unprivilegedSaver(), testing::processSaver()}) {
    for (const bool existing : {false, true}) {
      for (const Case& c : cases) {
        const std::string what =
            c.name + " as " + saver.name + (existing ? ", file there" : ", new file");
        if (c.path.starts_with("/dev/fd/") && !devFd) {
          std::cout << "skipped: " << what << ": /dev/fd does not lead to /proc/self/fd here\n";
          continue;
        }
        const fs::path folder = sceneFor(c, saver, existing);
        auto expected = filesBelow(folder);
        const testing::SaveResult result =
            testing::saveAs(saver, c.path, newBytes, [&] { c.setUp(folder); });
        fs::permissions(folder / "closed", fs::perms(0755));
        EXPECT_EQ(result.reason,
                  c.reason ? std::optional(withFolder(*c.reason, folder.string())) : std::nullopt)
            << what;
        if (!c.reason) {
          const auto file = std::find_if(expected.begin(), expected.end(),
                                         [&](const auto& entry) { return entry.first == c.saved; });
          if (file == expected.end())
            expected.emplace_back(c.saved, newBytes);
          else
            file->second = newBytes;
          std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(filesBelow(folder), expected) << what;
      }
    }
  }
}

}  // namespace
}  // namespace korvane
