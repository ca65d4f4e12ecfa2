#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>  // rename
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "tests/files/file_bytes.h"

namespace {

namespace fs = std::filesystem;

// While set, this binary's renames and fsyncs are written down here, in order.
std::vector<std::string>* loggedCalls = nullptr;
// While set, an fsync of a directory fails as a broken disk would make it.
bool folderSyncFails = false;

std::string descriptorPath(int fd) {
  std::error_code error;
  return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

}  // namespace

// The saving code calls these; they pass each call on to the C library's own.
extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  if (loggedCalls) loggedCalls->push_back("fsync " + descriptorPath(fd));
  struct stat file;
  if (folderSyncFails && ::fstat(fd, &file) == 0 && S_ISDIR(file.st_mode)) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto real =
      reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (loggedCalls) loggedCalls->push_back("rename " + std::string(to));
  return real(from, to);
}

namespace korvane {
namespace {

using testing::bytesOf;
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

// What is at a path, as far as a save could change it.
struct Snapshot {
  fs::file_type type;
  mode_t mode;
  uid_t owner;
  gid_t group;
  ino_t inode;
  std::string bytes;
  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& s, std::ostream* out) {
  *out << "type " << static_cast<int>(s.type) << ", mode " << std::oct << s.mode << std::dec
       << ", owner " << s.owner << ":" << s.group << ", inode " << s.inode << ", bytes \""
       << s.bytes << "\"";
}

Snapshot snapshotOf(const fs::path& path) {
  const struct stat file = statOf(path);
  const fs::file_type type = fs::symlink_status(path).type();
  return {type,        file.st_mode & 07777, file.st_uid,
          file.st_gid, file.st_ino,          type == fs::file_type::regular ? bytesOf(path) : ""};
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
      if (entry.is_directory() && !entry.is_symlink())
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

  // A folder in dir that takes no new entries, holding one writable file.
  fs::path fileInClosedFolder() {
    const fs::path folder = dir / "closed";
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

// Writing in place truncates to the new length, and grows as well.
TEST_F(SaveFile, WritableFileInAClosedFolderIsWrittenInPlace) {
  const fs::path file = fileInClosedFolder();
  Snapshot expected = snapshotOf(file);
  for (const std::string& bytes : {newBytes, oldBytes + oldBytes}) {
    EXPECT_EQ(reasonOf(replaceFileContents(file, bytes)), std::nullopt);
    expected.bytes = bytes;
    EXPECT_EQ(snapshotOf(file), expected);
  }
  EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"plan.gph"});
}

// In place, a write that fails half-way has already changed the file.
TEST_F(SaveFile, RewriteFailingHalfWaySaysTheFileMayBeIncomplete) {
  const fs::path file = fileInClosedFolder();
  std::optional<IoFailure> failure;
  {
    const testing::FileSizeLimit limit(oldBytes.size() + 4);
    failure = replaceFileContents(file, oldBytes + oldBytes);
  }
  EXPECT_EQ(reasonOf(failure),
            "cannot finish writing the file in place, so it may be incomplete: File too large");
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
// is synced after the rename. Writing in place renames nothing.
TEST_F(SaveFile, FolderIsSyncedAfterTheRename) {
  writeBytes(dir / "old.gph", oldBytes);
  const fs::path closed = fileInClosedFolder();
  struct Case {
    fs::path file;
    std::vector<std::string> lastCalls;
  };
  const std::vector<Case> cases = {
      {dir / "new.gph", {"rename " + (dir / "new.gph").string(), "fsync " + dir.string()}},
      {dir / "old.gph", {"rename " + (dir / "old.gph").string(), "fsync " + dir.string()}},
      {closed, {"fsync " + closed.string()}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    loggedCalls = &calls;
    const auto failure = replaceFileContents(c.file, newBytes);
    loggedCalls = nullptr;
    EXPECT_EQ(reasonOf(failure), std::nullopt) << c.file;
    ASSERT_GE(calls.size(), c.lastCalls.size()) << c.file;
    EXPECT_EQ(std::vector(calls.end() - c.lastCalls.size(), calls.end()), c.lastCalls);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.starts_with("rename"); }),
              c.lastCalls.size() - 1);
  }
}

TEST_F(SaveFile, FolderThatCannotBeSyncedIsReported) {
  const fs::path file = dir / "plan.gph";
  folderSyncFails = true;
  const auto failure = replaceFileContents(file, newBytes);
  folderSyncFails = false;
  EXPECT_EQ(reasonOf(failure), "the file was written, but the folder " + dir.string() +
                                   " cannot be synced: Input/output error");
  EXPECT_EQ(bytesOf(file), newBytes);
}

}  // namespace
}  // namespace korvane
