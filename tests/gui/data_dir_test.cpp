// The installation directories and the search for the icon file. The cases
// change the process environment and working directory, and put everything
// back afterwards.
#include "app/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/gui/icon_dirs_fixture.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::ScopedEnv;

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
    findFileIn(iconSearchDirs(), iconFileName, [&](const std::string& path) {
      tested.push_back(path);
      return false;
    });
    return tested;
  }
};

TEST_F(IconSearch, TestsDataUserExecutableAndWorkingDirectoryInThatOrder) {
  const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
  const std::vector<std::string> expected{
      dataDir().string() + "/korvane-icon.png",
      userDir().string() + "/korvane-icon.png",
      exeDir + "korvane-icon.png",
      cwd() + "/korvane-icon.png",
  };
  EXPECT_EQ(pathsTested(), expected);
  EXPECT_EQ(findIconFile(), std::nullopt);
}

TEST_F(IconSearch, DataDirectoryWinsOverTheUserDirectory) {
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
  EXPECT_EQ(pathsTested().back(), cwd() + "/korvane-icon.png");
}

TEST_F(IconSearch, EmptyDataDirectoryMeansTheRootNotTheInstalledOne) {
  const ScopedEnv empty("korvane_datadir", "");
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
  EXPECT_EQ(findIconFile(), dataDir().string() + "//korvane-icon.png");
}

TEST_F(IconSearch, DirectoryNamedLikeTheIconIsPassedOver) {
  fs::create_directory(dataDir() / iconFileName);
  putIcon(userDir());
  EXPECT_EQ(findIconFile(), userDir().string() + "/korvane-icon.png");
}

TEST_F(IconSearch, SymbolicLinksAreFollowed) {
  putIcon(root_);
  fs::create_symlink(root_ / iconFileName, dataDir() / iconFileName);
  fs::create_symlink(root_ / "missing.png", userDir() / iconFileName);
  EXPECT_EQ(findIconFile(), dataDir().string() + "/korvane-icon.png");

  fs::remove(dataDir() / iconFileName);
  putIcon(workDir());
  // The dangling link in .korvane counts as missing.
  EXPECT_EQ(findIconFile(), cwd() + "/korvane-icon.png");
}

TEST_F(IconSearch, UnsetHomeLeavesOutTheUserDirectory) {
  const ScopedEnv noHome("HOME", std::nullopt);
  putIcon(workDir());
  EXPECT_EQ(pathsTested().size(), 3u);
  EXPECT_EQ(findIconFile(), cwd() + "/korvane-icon.png");
}

}  // namespace
}  // namespace korvane
