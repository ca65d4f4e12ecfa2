// A FAT file system through FUSE (fusefat), as a memory card may be mounted:
// no rename that keeps what is there, no hard links, no file without a name,
// no owners. A new file is saved there and an old one replaced, also through
// a link to the folder, and nothing else is left there.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "tests/files/file_bytes.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

constexpr long fuseMagic = 0x65735546;

// Runs a shell command line with the system folders on the path; its output
// goes to `log`.
bool run(const std::string& command, const fs::path& log) {
  const std::string line =
      "PATH=\"$PATH:/usr/sbin:/sbin\"; " + command + " >'" + log.string() + "' 2>&1";
  return std::system(line.c_str()) == 0;
}

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FatFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access("/dev/fuse", R_OK | W_OK) != 0)
      GTEST_SKIP() << "no FAT through FUSE: /dev/fuse cannot be used here ("
                   << std::strerror(errno) << ")";
    dir = fs::temp_directory_path() / ("korvane-fat-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir / "card");
    const fs::path image = dir / "card.img";
    { std::ofstream(image.string()); }
    fs::resize_file(image, 16 << 20);
    if (!run("command -v fusefat && command -v mkfs.vfat", dir / "log"))
      GTEST_SKIP() << "no FAT through FUSE: fusefat and mkfs.vfat are not installed";
    if (!run("mkfs.vfat '" + image.string() + "'", dir / "log"))
      GTEST_SKIP() << "no FAT through FUSE: mkfs.vfat failed: " << textOf(dir / "log");
    if (!run("fusefat -o rw+ '" + image.string() + "' '" + card().string() + "'", dir / "log"))
      GTEST_SKIP() << "no FAT through FUSE: fusefat cannot mount here: " << textOf(dir / "log");
    mounted = true;
    struct statfs system;
    if (::statfs(card().c_str(), &system) != 0 || system.f_type != fuseMagic)
      GTEST_SKIP() << "no FAT through FUSE: fusefat left no FUSE file system";
  }
  void TearDown() override {
    if (mounted && !run("fusermount -u '" + card().string() + "'", dir / "log"))
      ::umount2(card().c_str(), MNT_DETACH);
    if (!dir.empty()) fs::remove_all(dir);
  }

  fs::path card() const { return dir / "card"; }

  fs::path dir;
  bool mounted = false;
};

// FUSE lets only the user who mounted it in: the saves are this process's own.
TEST_F(FatFolder, NewAndOldFilesAreSavedWhole) {
  fs::create_symlink(card(), dir / "to-card");
  testing::writeBytes(card() / "plan.gph", "old bytes, longer than the new ones\n");
  const std::string plan(96 << 10, 'p');
  std::vector<std::string> names = {"plan.gph"};
  for (const fs::path& folder : {card(), dir / "to-card"}) {
    for (const std::string& name : {std::string("plan.gph"), folder.filename().string() + ".gph"}) {
      const fs::path path = folder / name;
      const auto failure = replaceFileContents(path, plan);
      EXPECT_EQ(failure ? std::optional(failure->reason) : std::nullopt, std::nullopt) << path;
      EXPECT_EQ(testing::bytesOf(card() / name), plan) << path;
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(namesIn(card()), names) << path;
    }
  }
}

}  // namespace
}  // namespace korvane
