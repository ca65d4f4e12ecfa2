#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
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
#include <map>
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
// While set, an fsync of a regular file fails the same way.
bool fileSyncFails = false;
// While set, a file cannot be given another owner or group, as for a user
// outside the group.
bool chownRefused = false;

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
  if (::fstat(fd, &file) == 0 &&
      (S_ISDIR(file.st_mode) ? folderSyncFails : fileSyncFails && S_ISREG(file.st_mode))) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
  static const auto real = reinterpret_cast<int (*)(int, uid_t, gid_t)>(dlsym(RTLD_NEXT, "fchown"));
  if (chownRefused) {
    errno = EPERM;
    return -1;
  }
  return real(fd, owner, group);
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
       << ", owner " << s.owner << ":" << s.group << ", inode " << s.inode << ", " << s.bytes.size()
       << " bytes \"" << s.bytes.substr(0, 40) << "\"";
}

// The bytes of a regular file; the text of a symbolic link.
Snapshot snapshotOf(const fs::path& path) {
  const struct stat file = statOf(path);
  const fs::file_type type = fs::symlink_status(path).type();
  std::string bytes = type == fs::file_type::regular   ? bytesOf(path)
                      : type == fs::file_type::symlink ? fs::read_symlink(path).string()
                                                       : "";
  return {type, file.st_mode & 07777, file.st_uid, file.st_gid, file.st_ino, std::move(bytes)};
}

// Everything below a folder, links not followed, by name relative to it.
std::map<std::string, Snapshot> snapshotsBelow(const fs::path& folder) {
  std::map<std::string, Snapshot> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    found.emplace(entry.path().lexically_relative(folder).string(), snapshotOf(entry.path()));
  return found;
}

// Room for 64 KiB of files. A tmpfs of that size, mounted in a mount
// namespace of this process's own, where this process may do so; otherwise
// a file size limit of that size while a save runs.
class SmallDisk {
 public:
  static constexpr rlim_t bytes = 64 * 1024;

  explicit SmallDisk(const fs::path& folder) : folder_(folder) {
    fs::create_directory(folder);
    mounted_ = ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                       ("size=" + std::to_string(bytes) + ",mode=0755").c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const fs::path& folder() const { return folder_; }
  // What a write past the room says.
  std::string fullReason() const { return std::strerror(mounted_ ? ENOSPC : EFBIG); }
  void limitUnlessMounted(std::optional<testing::FileSizeLimit>& limit) const {
    if (!mounted_) limit.emplace(bytes);
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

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

  fileSyncFails = true;
  failure = replaceFileContents(file, longer);
  fileSyncFails = false;
  EXPECT_EQ(reasonOf(failure),
            "cannot finish writing the file in place, so it may be incomplete: "
            "Input/output error");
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

std::string largePlan() {
  std::string text = "digraph PortalLinks {\n";
  while (text.size() < 68 * 1024) text += "  \"Fountain\" -> \"Old Mill\";\n";
  return text + "}\n";
}

// Saving over a file changes its contents and nothing else: each of its
// names shows the new bytes and keeps its owner, group and mode, and every
// symbolic link keeps pointing where it did, even at a file not made yet. A
// save that fails leaves everything as it was; none leaves a temporary file.
TEST_F(SaveFile, ChangesTheContentsOfEveryNameOfTheFileAndNothingElse) {
  // Root may give a file any group; anyone else can only try their own.
  const bool root = ::geteuid() == 0;
  const gid_t fileGroup = root ? 1 : ::getegid();
  const gid_t folderGroup = root ? 2 : ::getegid();
  const std::string plan = largePlan();
  const SmallDisk disk(dir / "small-disk");

  // The scenes, each made in a folder of its own.
  const auto sharedPlan = [&](const fs::path& folder) {
    const fs::path file = folder / "plan.gph";
    writeBytes(file, oldBytes);
    ASSERT_EQ(::chown(file.c_str(), ::geteuid(), fileGroup), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
  };
  const auto sharedPlanInSetGroupIdFolder = [&](const fs::path& folder) {
    ASSERT_EQ(::chown(folder.c_str(), ::geteuid(), folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
    sharedPlan(folder);
  };
  const auto danglingRelativeLink = [](const fs::path& folder) {
    fs::create_directory(folder / "links");
    fs::create_directory(folder / "plans");
    fs::create_symlink("../plans/plan.gph", folder / "links" / "plan.gph");
  };
  // The chain ends in an absolute link.
  const auto danglingLinkChain = [](const fs::path& folder) {
    fs::create_directory(folder / "plans");
    fs::create_symlink(folder / "plans" / "plan.gph", folder / "last.gph");
    fs::create_symlink("last.gph", folder / "first.gph");
  };
  const auto linkIntoMissingFolder = [](const fs::path& folder) {
    fs::create_symlink("missing/plan.gph", folder / "plan.gph");
  };
  const auto twoHardLinks = [](const fs::path& folder) {
    writeBytes(folder / "plan.gph", oldBytes);
    fs::create_hard_link(folder / "plan.gph", folder / "backup-name.gph");
  };
  const auto plainPlan = [](const fs::path& folder) { writeBytes(folder / "plan.gph", oldBytes); };
  const auto plainPlanInClosedFolder = [](const fs::path& folder) { fileInClosedFolder(folder); };

  struct Row {
    std::string name;  // of the row's folder
    std::function<void(const fs::path& folder)> make;
    std::string saved;               // the name saved to
    std::vector<std::string> shown;  // the names showing the new bytes, made where absent
    bool inPlace;                    // so the names shown keep their inode
    std::optional<std::string> reason;
    bool chownRefused = false;
  };
  const std::string noFolder = "cannot create a file in " +
                               (dir / "link-into-missing-folder" / "missing").string() +
                               ": No such file or directory";
  const std::string noRoomForNewFile = "cannot write the file: " + disk.fullReason();
  const std::string noRoomInPlace =
      "cannot make room for the new contents, so the file was left as it was: " + disk.fullReason();
  const std::vector<Row> rows = {
      {"other-group", sharedPlan, "plan.gph", {"plan.gph"}, false, {}},
      {"set-group-id-folder", sharedPlanInSetGroupIdFolder, "plan.gph", {"plan.gph"}, false, {}},
      {"group-not-given", sharedPlan, "plan.gph", {"plan.gph"}, true, {}, true},
      {"relative-link", danglingRelativeLink, "links/plan.gph", {"plans/plan.gph"}, false, {}},
      {"link-chain", danglingLinkChain, "first.gph", {"plans/plan.gph"}, false, {}},
      {"link-into-missing-folder", linkIntoMissingFolder, "plan.gph", {}, false, noFolder},
      {"two-hard-links", twoHardLinks, "plan.gph", {"plan.gph", "backup-name.gph"}, true, {}},
  };
  const std::vector<Row> fullDiskRows = {
      {"open-folder", plainPlan, "plan.gph", {}, false, noRoomForNewFile},
      {"closed-folder", plainPlanInClosedFolder, "plan.gph", {}, false, noRoomInPlace},
  };

  const mode_t mask = ::umask(0);
  ::umask(mask);
  const auto check = [&](const Row& row, const fs::path& under) {
    const fs::path folder = under / row.name;
    fs::create_directory(folder);
    row.make(folder);
    auto expected = snapshotsBelow(folder);
    std::optional<IoFailure> failure;
    {
      std::optional<testing::FileSizeLimit> limit;
      if (under == disk.folder()) disk.limitUnlessMounted(limit);
      chownRefused = row.chownRefused;
      failure = replaceFileContents(folder / row.saved, plan);
      chownRefused = false;
    }
    EXPECT_EQ(reasonOf(failure), row.reason) << row.name;

    auto found = snapshotsBelow(folder);
    for (const std::string& name : row.shown) {
      const Snapshot made{fs::file_type::regular, 0666 & ~mask, ::geteuid(), ::getegid(), 0, ""};
      const auto [entry, absent] = expected.try_emplace(name, made);
      entry->second.bytes = plan;
      // A new inode is no change the user sees; only writing in place must keep it.
      if ((absent || !row.inPlace) && found.contains(name))
        entry->second.inode = found.at(name).inode;
    }
    EXPECT_EQ(found, expected) << row.name;
  };
  for (const Row& row : rows) check(row, dir);
  for (const Row& row : fullDiskRows) check(row, disk.folder());
}

}  // namespace
}  // namespace korvane
