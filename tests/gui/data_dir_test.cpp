// The installation directories and the search for the icon file. The cases
// change the process environment and working directory, and put everything
// back afterwards.
#include "app/data_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/decoder_wait.h"
#include "app/image_file.h"
#include "app/image_size.h"
#include "decoder/decode_wire.h"
#include "tests/gui/icon_dirs_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::ScopedEnv;

// pathInDir adds a slash only when dir does not already end in one. "/opt/pkg" gains one,
// "/opt/pkg/" gains none, "/opt/pkg//" keeps both, and "" gives the bare file name.
TEST(PathInDir, JoinsWithExactlyTheSlashesGiven) {
  const struct {
    std::string dir;
    std::string expected;
  } cases[] = {
      {"", "korvane-icon.png"},
      {"/", "/korvane-icon.png"},
      {"/opt/pkg", "/opt/pkg/korvane-icon.png"},
      {"/opt/pkg/", "/opt/pkg/korvane-icon.png"},
      {"/opt/pkg//", "/opt/pkg//korvane-icon.png"},
      {"rel", "rel/korvane-icon.png"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pathInDir(c.dir, iconFileName), c.expected) << "dir \"" << c.dir << "\"";
  }
}

// For each getter, a set variable is returned verbatim, even when it is empty, relative or names
// nothing. When the variable is unset, the getter falls back to an absolute installed path ending
// in the listed suffix. ScopedEnv restores the variable at scope exit, and std::nullopt unsets it.
TEST(InstallDirs, VariableWinsUnchangedEvenEmptyElseTheInstalledDirectory) {
  using Getter = std::string (*)();
  const struct {
    const char* variable;
    Getter get;
    const char* installedSuffix;
  } dirs[] = {
      {"korvane_datadir", getDataDir, "/share/korvane"},
      {"korvane_libdir", getLibDir, "/korvane"},
      {"korvane_libexecdir", getLibexecDir, "/libexec/korvane"},
      {"korvane_bindir", getBinDir, "/bin"},
  };
  for (const auto& d : dirs) {
    SCOPED_TRACE(d.variable);
    for (const std::string value : {"/opt/pkg/", "", "relative/dir", "/does/not/exist"}) {
      const ScopedEnv env(d.variable, value);
      EXPECT_EQ(d.get(), value);
    }
    const ScopedEnv unset(d.variable, std::nullopt);
    const std::string installed = d.get();
    ASSERT_FALSE(installed.empty());
    EXPECT_EQ(installed.front(), '/');
    EXPECT_TRUE(installed.ends_with(d.installedSuffix)) << installed;
  }
}

// All four variables hold different values at once, so a getter that read a neighbour's variable
// would return the wrong letter.
TEST(InstallDirs, EachReadsOnlyItsOwnVariable) {
  const ScopedEnv data("korvane_datadir", "/d");
  const ScopedEnv lib("korvane_libdir", "/l");
  const ScopedEnv libexec("korvane_libexecdir", "/x");
  const ScopedEnv bin("korvane_bindir", "/b");
  EXPECT_EQ(getDataDir(), "/d");
  EXPECT_EQ(getLibDir(), "/l");
  EXPECT_EQ(getLibexecDir(), "/x");
  EXPECT_EQ(getBinDir(), "/b");
}

// Unlike pathInDir, this always puts a slash between the two parts: "/opt/pkg" gives
// "/opt/pkg/a.png", and an empty data directory gives "/a.png" at the root.
TEST(InstallDirs, DataFileNameAlwaysAddsOneSlash) {
  {
    const ScopedEnv env("korvane_datadir", "/opt/pkg");
    EXPECT_EQ(getDataFileName("a.png"), "/opt/pkg/a.png");
  }
  {
    const ScopedEnv env("korvane_datadir", "");
    EXPECT_EQ(getDataFileName("a.png"), "/a.png");
  }
}

class IconSearch : public testing::IconDirsFixture {
 protected:
  // The paths findIconFile() would test, in order, with none of them found.
  static std::vector<std::string> pathsTested() {
    std::vector<std::string> tested;
    // The predicate records each candidate and then rejects it, so the search walks every path it
    // would try and finds nothing.
    findFileIn(iconSearchDirs(), iconFileName, [&](const std::string& path) {
      tested.push_back(path);
      return false;
    });
    return tested;
  }
};

TEST_F(IconSearch, TestsDataUserExecutableAndWorkingDirectoryInThatOrder) {
  // A slash is appended here, so the expected path has exactly one slash before the icon name.
  const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  const std::vector<std::string> expected{
      dataDir().string() + "/korvane-icon.png",
      userDir().string() + "/korvane-icon.png",
      exeDir + "korvane-icon.png",
      cwd() + "/korvane-icon.png",
  };
  // With no icon in any fixture folder, four paths are tried and nothing is found.
  EXPECT_EQ(pathsTested(), expected);
  EXPECT_EQ(findIconFile(), std::nullopt);
}

TEST_F(IconSearch, DataDirectoryWinsOverTheUserDirectory) {
  // The same icon sits in three folders, and the first one in search order, the data folder, is
  // returned.
  putIcon(dataDir());
  putIcon(userDir());
  putIcon(workDir());
  EXPECT_EQ(findIconFile(), dataDir().string() + "/korvane-icon.png");
}

TEST_F(IconSearch, UserDirectoryWinsOverTheWorkingDirectory) {
  putIcon(userDir());
  putIcon(workDir());
  EXPECT_EQ(findIconFile(), userDir().string() + "/korvane-icon.png");
}

TEST_F(IconSearch, WorkingDirectoryIsTheLastResort) {
  putIcon(workDir());
  EXPECT_EQ(findIconFile(), cwd() + "/korvane-icon.png");
  // The working folder is also the last candidate tried.
  EXPECT_EQ(pathsTested().back(), cwd() + "/korvane-icon.png");
}

TEST_F(IconSearch, EmptyDataDirectoryMeansTheRootNotTheInstalledOne) {
  const ScopedEnv empty("korvane_datadir", "");
  // An empty variable makes the data candidate "/korvane-icon.png" at the root. The user folder
  // can win only where the root holds no such file, so the result is checked only in that case.
  EXPECT_EQ(pathsTested().front(), "/korvane-icon.png");
  putIcon(userDir());
  const auto found = findIconFile();
  if (!isExistingFile("/korvane-icon.png")) {
    EXPECT_EQ(found, userDir().string() + "/korvane-icon.png");
  }
}

TEST_F(IconSearch, TrailingSlashDoublesTheSlashAndStillFindsTheFile) {
  const ScopedEnv slashed("korvane_datadir", dataDir().string() + "/");
  putIcon(dataDir());
  // The trailing slash is kept, so the found path contains "//" but still names the icon.
  EXPECT_EQ(findIconFile(), dataDir().string() + "//korvane-icon.png");
}

TEST_F(IconSearch, DirectoryNamedLikeTheIconIsPassedOver) {
  // A directory at the data candidate path is not a file, so the search moves on to the user
  // folder.
  fs::create_directory(dataDir() / iconFileName);
  putIcon(userDir());
  EXPECT_EQ(findIconFile(), userDir().string() + "/korvane-icon.png");
}

TEST_F(IconSearch, SymbolicLinksAreFollowed) {
  // One real icon sits at the fixture root. The data folder gets a link to it, and the user folder
  // gets a link to a file that does not exist.
  putIcon(root_);
  fs::create_symlink(root_ / iconFileName, dataDir() / iconFileName);
  fs::create_symlink(root_ / "missing.png", userDir() / iconFileName);
  EXPECT_EQ(findIconFile(), dataDir().string() + "/korvane-icon.png");

  // With the data link removed, the search passes over the dangling user link and reaches the
  // working folder.
  fs::remove(dataDir() / iconFileName);
  putIcon(workDir());
  // The dangling link in .korvane counts as missing.
  EXPECT_EQ(findIconFile(), cwd() + "/korvane-icon.png");
}

TEST_F(IconSearch, UnsetHomeLeavesOutTheUserDirectory) {
  const ScopedEnv noHome("HOME", std::nullopt);
  putIcon(workDir());
  // Without HOME there is no user candidate, so three paths remain.
  EXPECT_EQ(pathsTested().size(), 3u);
  EXPECT_EQ(findIconFile(), cwd() + "/korvane-icon.png");
}

// The decoder is looked for only where it was installed: a map's folder,
// which the file chooser makes the working folder, may hold anything.
class DecoderLookup : public testing::IconDirsFixture {
 protected:
  DecoderLookup() {
    // The variable stays unset only while the constructor runs, long enough to record the built-in
    // libexec folder. After that come the map and planted decoders in the map folder, the working
    // folder and its libexec subfolder; each planted decoder would create planted-ran if it were
    // run.
    const ScopedEnv unset("korvane_libexecdir", std::nullopt);
    configured_ = getLibexecDir();
    fs::create_directories(mapsDir());
    fs::create_directories(workDir() / "libexec");
    fs::create_directories(installedDir());
    putFile(mapsDir() / "map.png", "not looked at");
    for (const path& dir : {mapsDir(), workDir(), workDir() / "libexec"})
      putProgram(dir, "touch '" + (root_ / "planted-ran").string() + "'\n");
  }

  path mapsDir() const { return root_ / "maps"; }
  path installedDir() const { return root_ / "installed"; }

  static void putProgram(const path& dir, const std::string& script) {
    // Every script exits 5, and a planted one first touches planted-ran. Mode 0755 lets the script
    // run.
    putFile(dir / decoderProgramName, "#!/bin/sh\n" + script + "exit 5\n");
    fs::permissions(dir / decoderProgramName, fs::perms::owner_all | fs::perms::group_exec |
                                                   fs::perms::others_exec |
                                                   fs::perms::group_read | fs::perms::others_read);
  }

  // The message of an open of the map, with the map's folder as the working folder.
  std::string openMap() const {
    // The map folder becomes the working folder, as the file chooser would make it, and the
    // working folder is put back afterwards. The decode gets a 1 GiB limit (1 << 30 bytes) and a
    // wait of at most 10 seconds.
    fs::current_path(mapsDir());
    const auto decoded = decodeImageFile(
        wxString((mapsDir() / "map.png").string()), MemoryLimit{1ull << 30, false},
        [](DecoderProcess& decoder) { return waitAtMost(decoder, std::chrono::seconds(10)); });
    fs::current_path(workDir());
    const auto* message = std::get_if<std::string>(&decoded);
    // Returns the decode's error message, or "no message" when the decode yielded none.
    return message ? *message : "no message";
  }

  std::string configured_;
};

TEST_F(DecoderLookup, OnlyAnAbsoluteLibexecDirectoryCountsNeverTheWorkingFolder) {
  putProgram(installedDir(), "");
  const std::string map = (mapsDir() / "map.png").string();
  // Without a decoder in the configured folder (this machine has none
  // installed) nothing else may be run.
  const bool installedHere = findFileIn({configured_}, decoderProgramName).has_value();
  const std::string notInstalled =
      unreadableImageMessage(map, "its decoder korvane-decode is not installed");
  const struct {
    std::optional<std::string> libexecdir;
    std::string message;
  } cases[] = {
      {std::nullopt, notInstalled},
      {"", notInstalled},
      {".", notInstalled},
      {"./", notInstalled},
      {"libexec", notInstalled},
      {installedDir().string(), unreadableImageMessage(map, "its decoder failed (exit status 5)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.libexecdir.value_or("unset"));
    const ScopedEnv libexecdir("korvane_libexecdir", c.libexecdir);

    const std::string message = openMap();

    // No case may ever run a planted decoder.
    EXPECT_FALSE(fs::exists(root_ / "planted-ran"));
    const bool absolute = c.libexecdir && c.libexecdir->starts_with('/');
    // Messages are compared only for an absolute variable, or where no decoder is installed;
    // otherwise the configured folder's real decoder would answer the relative cases.
    if (absolute || !installedHere) {
      EXPECT_EQ(message, c.message);
    }
  }
}

TEST_F(DecoderLookup, SearchesTheExecutablesFolderThenTheVariableThenTheConfiguredFolder) {
  const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  const ScopedEnv libexecdir("korvane_libexecdir", "/opt/korvane");
  // The executable's folder keeps its trailing slash, the variable comes second, and the
  // configured folder comes last.
  EXPECT_EQ(decoderDirs(), (std::vector<std::string>{exeDir, "/opt/korvane", configured_}));
}

// As this user, and as another, unprivileged one.
TEST_F(DecoderLookup, ADecoderThatCannotBeRunSaysSo) {
  // The decoder exists but has no execute bits, so starting it fails with Permission denied, and
  // the message carries its full path.
  putFile(installedDir() / decoderProgramName, "#!/bin/sh\nexit 5\n");
  fs::permissions(installedDir() / decoderProgramName, fs::perms::owner_read |
                                                           fs::perms::owner_write |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
  const ScopedEnv libexecdir("korvane_libexecdir", installedDir().string());
  const std::string expected = unreadableImageMessage(
      wxString((mapsDir() / "map.png").string()),
      "its decoder " + (installedDir() / decoderProgramName).string() +
          " cannot be run: Permission denied");
  EXPECT_EQ(openMap(), expected);

  if (geteuid() != 0) GTEST_SKIP() << "only root can become another user";
  // Other users may pass through the fixture root but not list it (0711), which lets user 54321
  // reach the installed decoder.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed before the user, since the user switch gives up the privilege needed to
    // change it. The child exits 0 only when both switches worked and the same message came back.
    const bool asOther = setgid(54321) == 0 && setuid(54321) == 0;
    _exit(asOther && openMap() == expected ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as user 54321";
}

}  // namespace
}  // namespace korvane
