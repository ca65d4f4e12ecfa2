#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "tests/files/file_bytes.h"
#include "tests/files/file_snapshot.h"
#include "tests/files/interposed_calls.h"
#include "tests/files/saver.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::Snapshot;
using testing::snapshotOf;
using testing::writeBytes;

struct stat statOf(const fs::path& path) {
  struct stat result {};
  EXPECT_EQ(::lstat(path.c_str(), &result), 0) << path;
  return result;
}

std::optional<std::string> reasonOf(const std::optional<IoFailure>& failure) {
  return failure ? std::optional(failure->reason) : std::nullopt;
}

mode_t modeOf(const fs::path& path) { return statOf(path).st_mode & 07777; }

void makeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

const std::string oldBytes = "old bytes, longer than the new ones\n";
const std::string newBytes = "new bytes\n";

class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korvane-save-" + std::to_string(std::random_device{}()));
    fs::create_directory(dir);
    dir = fs::canonical(dir);
  }
  void TearDown() override {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (!entry.is_symlink() && entry.is_directory())
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }

  // The names in a folder, so that a test sees any file left behind.
  static std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // A folder that takes no new entries, holding one writable file.
  fs::path fileInClosedFolder() { return fileInClosedFolder(dir / "closed"); }
  static fs::path fileInClosedFolder(const fs::path& folder) {
    fs::create_directory(folder);
    writeBytes(folder / "plan.gph", oldBytes);
    fs::permissions(folder / "plan.gph", fs::perms(0640));
    fs::permissions(folder, fs::perms(0555));
    return folder / "plan.gph";
  }

  fs::path dir;
};

// A temporary name longer than the target's would not fit beside a file whose
// name has the longest length the file system allows.
TEST_F(SaveFile, NamesOfAnyValidLengthCanBeSaved) {
  for (const std::size_t length : {244u, 250u, 255u}) {
    for (const bool present : {false, true}) {
      const std::string name = std::string(length - 4, 'n') + ".gph";
      const fs::path file = dir / name;
      if (present) writeBytes(file, oldBytes);
      EXPECT_EQ(reasonOf(replaceFileContents(file, newBytes)), std::nullopt)
          << length << " " << present;
      EXPECT_EQ(bytesOf(file), newBytes);
      EXPECT_EQ(namesIn(dir), std::vector<std::string>{name});
      fs::remove(file);
    }
  }
}

// Whatever the user could not write where it stands is left alone, with a
// reason; the owner's bits decide for the owner even when others may write.
TEST_F(SaveFile, RefusesWhatTheUserCouldNotWriteInPlace) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string reason;
  };
  const auto regular = [](fs::perms mode) {
    return [mode](const fs::path& path) {
      writeBytes(path, oldBytes);
      fs::permissions(path, mode);
    };
  };
  const std::vector<Case> cases = {
      {"read-only.gph", regular(fs::perms(0444)), "the file is read-only"},
      {"others-may-write.gph", regular(fs::perms(0066)), "the file is read-only"},
      {"pipe.gph", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
       "it is a named pipe, not a regular file"},
      {"folder.gph", [](const fs::path& path) { fs::create_directory(path); },
       "it is a directory, not a regular file"},
      {"socket.gph", makeSocket, "it is a socket, not a regular file"},
      {"link-to-pipe.gph",
       [&](const fs::path& path) { fs::create_symlink(dir / "pipe.gph", path); },
       "it is a named pipe, not a regular file"},
      {"link-loop.gph", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
       "cannot examine the file: Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    c.make(path);
    const Snapshot before = snapshotOf(path);
    EXPECT_EQ(reasonOf(replaceFileContents(path, newBytes)), c.reason) << c.name;
    EXPECT_EQ(snapshotOf(path), before) << c.name;
  }
  EXPECT_EQ(namesIn(dir).size(), cases.size());
}

// Someone else's file is decided by the class of its bits that applies to
// this process. One that may be written is written in place, since a new file
// would belong to this process instead.
TEST_F(SaveFile, AnotherUsersFileIsDecidedByTheClassThatApplies) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const uid_t other = 54321;
  struct Case {
    gid_t group;
    mode_t mode;
    std::optional<std::string> reason;  // none: written in place
  };
  const std::vector<Case> cases = {
      {other, 0644, "the file belongs to another user"},
      {getegid(), 0646, "the file belongs to another user"},
      {getegid(), 0460, std::nullopt},
      {other, 0606, std::nullopt},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / "theirs.gph";
    writeBytes(file, oldBytes);
    ASSERT_EQ(::chown(file.c_str(), other, c.group), 0);
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
    Snapshot expected = snapshotOf(file);
    EXPECT_EQ(reasonOf(replaceFileContents(file, newBytes)), c.reason) << std::oct << c.mode;
    if (!c.reason) expected.bytes = newBytes;
    EXPECT_EQ(snapshotOf(file), expected) << std::oct << c.mode;
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"theirs.gph"});
    fs::remove(file);
  }
}

// Writing in place truncates to the new length, and grows as well, also on
// a file system that cannot reserve room ahead (no fallocate).
TEST_F(SaveFile, WritableFileInAClosedFolderIsWrittenInPlace) {
  const fs::path file = fileInClosedFolder();
  Snapshot expected = snapshotOf(file);
  for (const bool withoutFallocate : {false, true}) {
    testing::fallocateUnsupported = withoutFallocate;
    for (const std::string& bytes : {newBytes, oldBytes + oldBytes}) {
      EXPECT_EQ(reasonOf(replaceFileContents(file, bytes)), std::nullopt) << withoutFallocate;
      expected.bytes = bytes;
      EXPECT_EQ(snapshotOf(file), expected) << withoutFallocate;
    }
    testing::fallocateUnsupported = false;
  }
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"plan.gph"});
}

// In place, the room for the new bytes is made before any old byte is
// overwritten, so running out of it changes nothing. Only a failure after
// that, an I/O error, can leave the file changed, and the message says so.
TEST_F(SaveFile, RewriteInPlaceFailsWholeOrSaysTheFileMayBeIncomplete) {
  const fs::path file = fileInClosedFolder();
  const std::string longer = oldBytes + oldBytes;
  std::optional<IoFailure> failure;
  {
    const testing::FileSizeLimit limit(oldBytes.size() + 4);
    failure = replaceFileContents(file, longer);
  }
  EXPECT_EQ(reasonOf(failure),
            "cannot make room for the new contents, so the file was left as it was: "
            "File too large");
  EXPECT_EQ(bytesOf(file), oldBytes);

  testing::fileSyncFails = true;
  failure = replaceFileContents(file, longer);
  testing::fileSyncFails = false;
  EXPECT_EQ(reasonOf(failure),
            "cannot finish writing the file in place, so it may be incomplete: "
            "Input/output error");
}

// A save killed while it writes (a logout, the out-of-memory killer) leaves
// the file as it was, or no file where there was none, and nothing beside it.
TEST_F(SaveFile, SaveKilledWhileWritingLeavesNothingBehind) {
  const std::string plan(4 << 20, 'p');
  const fs::path file = dir / "plan.gph";
  for (const bool present : {true, false}) {
    if (present) writeBytes(file, oldBytes);
    ASSERT_TRUE(testing::killSave(testing::processSaver(), file, plan,
                                  testing::KillPoint::whileWriting))
        << present;
    EXPECT_EQ(namesIn(dir), present ? std::vector<std::string>{"plan.gph"}
                                    : std::vector<std::string>{})
        << present;
    if (present) {
      EXPECT_EQ(bytesOf(file), oldBytes);
    }
    fs::remove(file);
  }
}

// Once written, a new file takes its final name at once; a file that replaces
// another has a hidden name first, and a save killed then leaves the whole
// plan under it beside the old file.
TEST_F(SaveFile, SaveKilledOnceItsFileIsNamedLeavesTheWholePlan) {
  const std::string plan(1 << 20, 'p');
  const fs::path file = dir / "plan.gph";
  for (const bool present : {true, false}) {
    if (present) writeBytes(file, oldBytes);
    ASSERT_TRUE(
        testing::killSave(testing::processSaver(), file, plan, testing::KillPoint::onceNamed))
        << present;
    const std::vector<std::string> names = namesIn(dir);
    ASSERT_EQ(names.size(), present ? 2u : 1u) << present;
    EXPECT_EQ(names.back(), "plan.gph");
    EXPECT_EQ(bytesOf(file), present ? oldBytes : plan);
    if (present) {
      EXPECT_TRUE(names.front().starts_with(".korvane-")) << names.front();
      EXPECT_EQ(bytesOf(dir / names.front()), plan);
      fs::remove(dir / names.front());
    }
    fs::remove(file);
  }
}

TEST_F(SaveFile, NewFileNeedsAFolderThatTakesNewEntries) {
  const fs::path folder = fileInClosedFolder().parent_path();
  EXPECT_EQ(reasonOf(replaceFileContents(folder / "new.gph", newBytes)),
            "cannot create a file in " + folder.string() + ": Permission denied");
  EXPECT_EQ(namesIn(folder), std::vector<std::string>{"plan.gph"});
}

TEST_F(SaveFile, ReplacedFileKeepsItsPermissionsAndItsLinks) {
  const fs::path file = dir / "plan.gph";
  writeBytes(file, oldBytes);
  fs::permissions(file, fs::perms(0604));
  fs::create_directory(dir / "links");
  const fs::path link = dir / "links" / "plan.gph";
  fs::create_symlink("../plan.gph", link);

  EXPECT_EQ(reasonOf(replaceFileContents(link, newBytes)), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(bytesOf(file), newBytes);
  EXPECT_EQ(modeOf(file), 0604u);
  EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"links", "plan.gph"}));

  const mode_t oldMask = ::umask(027);
  EXPECT_EQ(reasonOf(replaceFileContents(dir / "new.gph", newBytes)), std::nullopt);
  ::umask(oldMask);
  EXPECT_EQ(modeOf(dir / "new.gph"), 0640u);
}

// A crash right after a save must not lose the file's new name: the folder
// is synced after the file got it (a rename, or a link for a file made
// without a name), or its whole file system where the folder cannot be
// opened or synced. Once the name is given the save is done, so nothing after
// it is reported. Writing in place names nothing.
TEST_F(SaveFile, FolderIsSyncedAfterTheFileIsNamed) {
  writeBytes(dir / "old.gph", oldBytes);
  writeBytes(dir / "unsynced.gph", oldBytes);
  const fs::path closed = fileInClosedFolder();
  const testing::Saver user = testing::unprivilegedSaver();
  const fs::path writeOnly = dir / "write-only";
  fs::create_directory(writeOnly);
  writeBytes(writeOnly / "plan.gph", oldBytes);
  for (const fs::path& path : {writeOnly / "plan.gph", writeOnly})
    ASSERT_EQ(::chown(path.c_str(), user.uid, user.gid), 0);
  fs::permissions(writeOnly, fs::perms(0300));

  struct Case {
    fs::path file;
    std::vector<std::string> lastCalls;
    testing::Saver saver = testing::processSaver();
    bool folderSyncFails = false;
    bool unnamedFiles = true;
  };
  const auto renamed = [](const fs::path& file) { return "rename " + file.string(); };
  const auto linked = [](const fs::path& file) { return "link " + file.string(); };
  const std::vector<Case> cases = {
      // A new file made without a name gets its own at once, so no other is left by a kill.
      {dir / "new.gph", {linked(dir / "new.gph"), "fsync " + dir.string()}},
      {dir / "new-named.gph",
       {renamed(dir / "new-named.gph"), "fsync " + dir.string()},
       testing::processSaver(),
       false,
       false},
      {dir / "old.gph", {renamed(dir / "old.gph"), "fsync " + dir.string()}},
      {closed, {"fsync " + closed.string()}},
      {writeOnly / "plan.gph",
       {renamed(writeOnly / "plan.gph"), "syncfs " + writeOnly.string()},
       user},
      {dir / "unsynced.gph",
       {renamed(dir / "unsynced.gph"), "fsync " + dir.string(),
        "syncfs " + dir.string()},
       testing::processSaver(),
       true},
  };
  for (const Case& c : cases) {
    const testing::SaveResult result = testing::saveAs(c.saver, c.file, newBytes, [&] {
      testing::folderSyncFails = c.folderSyncFails;
      testing::unnamedFilesUnsupported = !c.unnamedFiles;
    });
    EXPECT_EQ(result.reason, std::nullopt) << c.file;
    EXPECT_EQ(bytesOf(c.file), newBytes) << c.file;
    const std::vector<std::string>& calls = result.calls;
    ASSERT_GE(calls.size(), c.lastCalls.size()) << c.file;
    EXPECT_EQ(std::vector(calls.end() - c.lastCalls.size(), calls.end()), c.lastCalls);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [&](const std::string& call) {
                              return call == renamed(c.file) || call == linked(c.file);
                            }),
              c.file == closed ? 0 : 1);
  }
}

// Where a file system can neither rename without replacing (the older FUSE
// library) nor make a second name (FAT through FUSE), a new file still gets
// its name, whole, whichever way its temporary file was made, and nothing
// else is left. A name that truly cannot be given is not spoken of as a
// replacement.
TEST_F(SaveFile, NewFileIsNamedWithoutRenameThatKeepsOrSecondNames) {
  struct Case {
    int linkError;
    std::optional<std::string> reason;  // none: saved
  };
  const std::vector<Case> cases = {
      {EPERM, std::nullopt},
      {ENOSYS, std::nullopt},
      {EOPNOTSUPP, std::nullopt},
      {EIO, "cannot create a file in " + dir.string() + ": " + std::strerror(EIO)},
  };
  const std::string plan(256 << 10, 'p');
  for (const bool unnamedFiles : {true, false}) {
    for (const Case& c : cases) {
      const std::string what = std::string(unnamedFiles ? "unnamed " : "named ") +
                               std::strerror(c.linkError);
      testing::unnamedFilesUnsupported = !unnamedFiles;
      testing::renameWithoutReplacingUnsupported = true;
      testing::linkError = c.linkError;
      const auto failure = replaceFileContents(dir / "new.gph", plan);
      testing::unnamedFilesUnsupported = false;
      testing::renameWithoutReplacingUnsupported = false;
      testing::linkError = 0;
      EXPECT_EQ(reasonOf(failure), c.reason) << what;
      EXPECT_EQ(namesIn(dir), c.reason ? std::vector<std::string>{}
                                       : std::vector<std::string>{"new.gph"})
          << what;
      if (!c.reason) {
        EXPECT_EQ(bytesOf(dir / "new.gph"), plan) << what;
      }
      fs::remove(dir / "new.gph");
    }
  }
}

// A name that ends in "/" names a folder, as the kernel reads it, also at
// the end of a link; nothing is written there, nor at the name without it.
TEST_F(SaveFile, NameEndingInASlashIsRefusedAsAFolder) {
  writeBytes(dir / "plan.gph", oldBytes);
  fs::create_symlink("plan.gph/", dir / "to-plan.gph");
  fs::create_symlink("new.gph/", dir / "to-new.gph");
  const auto namesAFolder = [](const std::string& name) {
    return "\"" + name + "\" ends in \"/\", so it names a folder, not a file";
  };
  struct Case {
    fs::path path;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {dir.string() + "/plan.gph/", namesAFolder(dir.string() + "/plan.gph/")},
      {dir.string() + "/new.gph/", namesAFolder(dir.string() + "/new.gph/")},
      {dir / "to-plan.gph", namesAFolder("plan.gph/")},
      {dir / "to-new.gph", namesAFolder("new.gph/")},
  };
  const Snapshot before = snapshotOf(dir / "plan.gph");
  for (const Case& c : cases) {
    EXPECT_EQ(reasonOf(replaceFileContents(c.path, newBytes)), c.reason) << c.path;
    EXPECT_EQ(snapshotOf(dir / "plan.gph"), before) << c.path;
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"plan.gph", "to-new.gph", "to-plan.gph"}))
        << c.path;
  }
  fs::create_directory(dir / "plans");
  EXPECT_EQ(reasonOf(replaceFileContents(dir.string() + "/plans/", newBytes)),
            "it is a directory, not a regular file");
}

}  // namespace
}  // namespace korvane
