// Saving over a file changes its contents and nothing else, for root and for
// a user without privileges alike: each of its names shows the new bytes and
// keeps its owner, group, mode, ACL and extended attributes, and every
// symbolic link keeps pointing where it did, even at a file not made yet. In
// a shared folder, as /tmp, no link or file that another user put there is
// followed or written, at any part of the path, and what is put there while
// the save runs is not written either. A save that fails leaves everything as
// it was, and none leaves a temporary file behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/acl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/files/file_bytes.h"
#include "tests/files/file_snapshot.h"
#include "tests/files/interposed_calls.h"
#include "tests/files/saver.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::Saver;
using testing::Snapshot;

const std::string oldBytes = "old bytes, longer than the new ones\n";

std::string planOfSize(std::size_t size) {
  std::string text = "digraph PortalLinks {\n";
  while (text.size() < size) text += "  \"Fountain\" -> \"Old Mill\";\n";
  return text + "}\n";
}

// For the rest of this process, as the programs run: a write past `bytes`
// fails with "File too large" instead of ending the process.
void limitFileSize(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The files of one row, made by root for the row's saver.
class Scene {
 public:
  Scene(fs::path folder, Saver saver) : folder_(std::move(folder)), saver_(std::move(saver)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene() {
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
  }

  const Saver& saver() const { return saver_; }
  fs::path at(const std::string& name) const { return name.empty() ? folder_ : folder_ / name; }

  // The saver's file, or folder ("" is the row's own), with this mode and
  // group (the saver's own when none is given).
  fs::path file(const std::string& name, mode_t mode = 0644, std::optional<gid_t> group = {},
                const std::string& bytes = oldBytes) const {
    testing::writeBytes(at(name), bytes);
    give(at(name), saver_.uid, group.value_or(saver_.gid), mode);
    return at(name);
  }
  fs::path folder(const std::string& name, mode_t mode = 0755,
                  std::optional<gid_t> group = {}) const {
    fs::create_directories(at(name));
    give(at(name), saver_.uid, group.value_or(saver_.gid), mode);
    return at(name);
  }
  static void give(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
  }
  // The row's folder becomes sticky and open to everyone, as /tmp.
  void shareFolder(uid_t owner = 0) const { give(at(""), owner, owner, 01777); }
  // A symbolic link at `name` to `target`, put there by `owner`.
  void link(const std::string& name, const fs::path& target, uid_t owner) const {
    fs::create_symlink(target, at(name));
    ASSERT_EQ(::lchown(at(name).c_str(), owner, owner), 0) << name;
  }

  void setAcl(const fs::path& path, const std::string& text,
              acl_type_t type = ACL_TYPE_ACCESS) const {
    const acl_t acl = ::acl_from_text(text.c_str());
    ASSERT_NE(acl, nullptr) << text;
    EXPECT_EQ(::acl_set_file(path.c_str(), type, acl), 0) << path << " " << text;
    ::acl_free(acl);
  }
  void setAttribute(const fs::path& path, const std::string& name, const std::string& value) const {
    EXPECT_EQ(::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;
  }

  // The row's folder becomes a tmpfs of its own, mounted with `options`.
  void mountTmpfs(const std::string& options) {
    const std::string all = options + ",mode=0755,uid=" + std::to_string(saver_.uid) +
                            ",gid=" + std::to_string(saver_.gid);
    ASSERT_EQ(::mount("tmpfs", folder_.c_str(), "tmpfs", 0, all.c_str()), 0) << options;
    atEnd([folder = folder_] { ::umount2(folder.c_str(), MNT_DETACH); });
  }
  void bindMount(const fs::path& from, const fs::path& onto, bool readOnly = false) {
    ASSERT_EQ(::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr), 0) << onto;
    atEnd([onto] { ::umount2(onto.c_str(), MNT_DETACH); });
    if (!readOnly) return;
    ASSERT_EQ(::mount(nullptr, onto.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << onto;
  }
  void makeImmutable(const fs::path& path) {
    setFlag(path, FS_IMMUTABLE_FL, true);
    atEnd([path] { setFlag(path, FS_IMMUTABLE_FL, false); });
  }

 private:
  void atEnd(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  static void setFlag(const fs::path& path, int flag, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    EXPECT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0) << path;
    flags = on ? flags | flag : flags & ~flag;
    EXPECT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0) << path;
    ::close(fd);
  }

  fs::path folder_;
  Saver saver_;
  std::vector<std::function<void()>> undo_;
};

struct Row {
  std::string name;  // of the row's folder
  std::function<void(Scene&)> make;
  std::string saved = "plan.gph";  // the name saved to
  std::vector<std::string> shown = {};  // the names showing the new bytes, made where absent
  bool inPlace = false;            // so the names shown keep their inode
  mode_t modeCleared = 0;          // set-ID bits that the kernel lets no one keep
  std::optional<std::string> reason = {};  // "{folder}" stands for the row's folder
  bool userOnly = false;  // where root, who may do more, would not show the fault
  std::string tmpfs = {};  // mount options of a tmpfs made the row's folder
  std::optional<rlim_t> sizeLimit = {};
  std::size_t planSize = 68 * 1024;
  bool chownRefused = false;
  // Done by root once the save has looked at the name it saves to, before it
  // writes: what another user could do at that moment.
  std::function<void(Scene&)> midway = {};
};

// Scenes used by several rows.
void sharedPlan(Scene& s) { s.file("plan.gph", 0660, s.saver().otherGroup); }
void plainPlan(Scene& s) { s.file("plan.gph"); }
void planInClosedFolder(Scene& s, mode_t mode = 0640) {
  s.file("plan.gph", mode);
  s.folder("", 0555);
}
void closedFolder(Scene& s) { planInClosedFolder(s); }
void twoHardLinks(Scene& s, const std::string& bytes = oldBytes) {
  s.file("plan.gph", 0644, {}, bytes);
  fs::create_hard_link(s.at("plan.gph"), s.at("backup-name.gph"));
}

std::string withFolder(std::string text, const std::string& folder) {
  for (auto at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}", at))
    text.replace(at, 8, folder);
  return text;
}

// In a shared folder of root's, the saver's file in a private folder and a
// link to it, or to where it would be, that another user put there.
void plantedLink(Scene& s, bool toExistingFile) {
  s.shareFolder();
  s.folder("private", 0700);
  if (toExistingFile) s.file("private/plan.gph");
  s.link("plan.gph", s.at("private/plan.gph"), testing::otherUser);
}
// The saver's own link in a shared folder of `folderOwner`, made by `linkOwner`.
void linkInSharedFolder(Scene& s, uid_t folderOwner, uid_t linkOwner) {
  s.shareFolder(folderOwner);
  s.folder("private", 0700);
  s.file("private/plan.gph");
  s.link("plan.gph", s.at("private/plan.gph"), linkOwner);
}
// The saver's file in a private folder, and a link to that folder in a
// shared folder of `folderOwner`, made by `linkOwner`.
void folderLinkInSharedFolder(Scene& s, uid_t folderOwner, uid_t linkOwner) {
  s.shareFolder(folderOwner);
  s.folder("private", 0700);
  s.file("private/plan.gph");
  s.link("to-private", s.at("private"), linkOwner);
}
// In a shared folder of root's, the saver's file in a private folder, with a
// second name there, and another name for it in the shared folder. A new
// file needs a chown to be given the file's group, unless it is the saver's own.
void plantedHardLink(Scene& s, std::optional<gid_t> group = {}) {
  s.shareFolder();
  s.folder("private", 0700);
  s.file("private/plan.gph", 0644, group);
  fs::create_hard_link(s.at("private/plan.gph"), s.at("plan.gph"));
}
// The saver's file in a private folder, which another user puts a way to at
// the name being saved while the save runs.
void privatePlanBesideSharedFolder(Scene& s) {
  s.shareFolder();
  s.folder("private", 0700);
  s.file("private/plan.gph");
}
// New files in the row's folder give another user access through its default ACL.
void grantOtherUserByDefault(Scene& s) {
  s.setAcl(s.at(""), "u::rwx,u:" + std::to_string(testing::otherUser) + ":rw,g::rx,m::rwx,o::rx",
           ACL_TYPE_DEFAULT);
}
void readOnlyMount(Scene& s) { s.bindMount(s.at(""), s.at(""), true); }

const std::string notFollowed =
    "the link \"{folder}/plan.gph\" in the shared folder \"{folder}\" belongs to another user, "
    "so it is not followed";

const std::string planted =
    "the link \"{folder}/to-private\" in the shared folder \"{folder}\" belongs to another "
    "user, so it is not followed";
const std::string changed =
    "the file \"{folder}/plan.gph\" was changed or replaced by another user during the save, "
    "so it was not written";

const std::string fullDisk = std::strerror(ENOSPC);
const std::string tooLarge = std::strerror(EFBIG);
const std::string noRoomInPlace =
    "cannot make room for the new contents, so the file was left as it was: ";

const std::vector<Row> rows = {
    {.name = "planted-link-to-the-users-file",
     .make = [](Scene& s) { plantedLink(s, true); },
     .reason = notFollowed},
    {.name = "planted-dangling-link-into-a-private-folder",
     .make = [](Scene& s) { plantedLink(s, false); },
     .reason = notFollowed},
    {.name = "own-link-in-a-shared-folder",
     .make = [](Scene& s) { linkInSharedFolder(s, 0, s.saver().uid); },
     .shown = {"private/plan.gph"}},
    {.name = "folder-owners-link",
     .make = [](Scene& s) { linkInSharedFolder(s, testing::otherUser, testing::otherUser); },
     .shown = {"private/plan.gph"}},
    // Root's links are no exception in another user's shared folder.
    {.name = "roots-link-in-another-users-shared-folder",
     .make = [](Scene& s) { linkInSharedFolder(s, testing::otherUser, 0); },
     .reason = notFollowed,
     .userOnly = true},
    // The link followed to its end leads through a folder link that another user put there.
    {.name = "planted-folder-link-behind-an-own-link",
     .make =
         [](Scene& s) {
           s.shareFolder();
           s.folder("private", 0700);
           s.file("private/plan.gph");
           s.link("through", s.at("private"), testing::otherUser);
           s.link("plan.gph", "through/plan.gph", s.saver().uid);
         },
     .reason =
         "the link \"{folder}/through\" in the shared folder \"{folder}\" belongs to another "
         "user, so it is not followed"},
    {.name = "planted-writable-file",
     .make =
         [](Scene& s) {
           s.shareFolder();
           testing::writeBytes(s.at("plan.gph"), oldBytes);
           Scene::give(s.at("plan.gph"), testing::otherUser, testing::otherUser, 0666);
         },
     .reason = "the file \"{folder}/plan.gph\" in the shared folder \"{folder}\" belongs to "
               "another user, so it is not written"},
    // A link planted at a folder of the path is held to the same rule as one at its end.
    {.name = "planted-folder-link",
     .make = [](Scene& s) { folderLinkInSharedFolder(s, 0, testing::otherUser); },
     .saved = "to-private/plan.gph",
     .reason = planted},
    {.name = "planted-folder-link-to-a-new-name",
     .make = [](Scene& s) { folderLinkInSharedFolder(s, 0, testing::otherUser); },
     .saved = "to-private/new.gph",
     .reason = planted},
    {.name = "own-folder-link-in-a-shared-folder",
     .make = [](Scene& s) { folderLinkInSharedFolder(s, 0, s.saver().uid); },
     .saved = "to-private/plan.gph",
     .shown = {"private/plan.gph"}},
    {.name = "folder-owners-folder-link",
     .make = [](Scene& s) { folderLinkInSharedFolder(s, testing::otherUser, testing::otherUser); },
     .saved = "to-private/plan.gph",
     .shown = {"private/plan.gph"}},
    // Another user may give the saver's file a name in a shared folder; the
    // file itself keeps its old bytes.
    {.name = "planted-hard-link",
     .make = [](Scene& s) { plantedHardLink(s); },
     .shown = {"plan.gph"}},
    {.name = "planted-hard-link-that-cannot-be-replaced",
     .make = [](Scene& s) { plantedHardLink(s, s.saver().otherGroup); },
     .reason = "the file \"{folder}/plan.gph\" in the shared folder \"{folder}\" has other names "
               "that another user may have made, so it is not written in place",
     .chownRefused = true},
    {.name = "link-planted-while-saving-a-new-file",
     .make = privatePlanBesideSharedFolder,
     .reason = changed,
     .midway = [](Scene& s) { s.link("plan.gph", s.at("private/plan.gph"), testing::otherUser); }},
    {.name = "hard-link-planted-while-saving-a-new-file",
     .make = privatePlanBesideSharedFolder,
     .reason = changed,
     .midway =
         [](Scene& s) { fs::create_hard_link(s.at("private/plan.gph"), s.at("plan.gph")); }},
    // In a folder of another user's that everyone may write to, that user puts a
    // link to the saver's file in place of their own; the saver's file has a
    // second name, so a save that followed the link would write it in place.
    {.name = "file-swapped-for-a-link-before-it-is-written-in-place",
     .make =
         [](Scene& s) {
           Scene::give(s.at(""), testing::otherUser, testing::otherUser, 0777);
           testing::writeBytes(s.at("plan.gph"), oldBytes);
           Scene::give(s.at("plan.gph"), testing::otherUser, testing::otherUser, 0666);
           s.folder("private", 0700);
           s.file("private/plan.gph");
           fs::create_hard_link(s.at("private/plan.gph"), s.at("private/backup.gph"));
         },
     .reason = changed,
     .midway =
         [](Scene& s) {
           fs::remove(s.at("plan.gph"));
           s.link("plan.gph", s.at("private/plan.gph"), testing::otherUser);
         }},
    {.name = "read-only-mount",
     .make =
         [](Scene& s) {
           plainPlan(s);
           readOnlyMount(s);
         },
     .reason = "cannot write the file: " + std::string(std::strerror(EROFS))},
    {.name = "read-only-mount-group-writable-file",
     .make =
         [](Scene& s) {
           testing::writeBytes(s.at("plan.gph"), oldBytes);
           Scene::give(s.at("plan.gph"), testing::otherUser, s.saver().otherGroup, 0664);
           readOnlyMount(s);
         },
     .reason = "cannot write the file: " + std::string(std::strerror(EROFS))},
    {.name = "immutable-file",
     .make = [](Scene& s) { s.makeImmutable(s.file("plan.gph")); },
     .reason = "cannot write the file: " + std::string(std::strerror(EPERM))},
    {.name = "other-group", .make = sharedPlan, .shown = {"plan.gph"}},
    {.name = "set-group-id-folder",
     .make =
         [](Scene& s) {
           s.folder("", 02775);
           sharedPlan(s);
         },
     .shown = {"plan.gph"}},
    {.name = "group-not-given",
     .make = sharedPlan,
     .shown = {"plan.gph"},
     .inPlace = true,
     .chownRefused = true},
    {.name = "relative-link",
     .make =
         [](Scene& s) {
           s.folder("links");
           s.folder("plans");
           fs::create_symlink("../plans/plan.gph", s.at("links/plan.gph"));
         },
     .saved = "links/plan.gph",
     .shown = {"plans/plan.gph"}},
    {.name = "link-chain",  // ending in an absolute link
     .make =
         [](Scene& s) {
           s.folder("plans");
           fs::create_symlink(s.at("plans/plan.gph"), s.at("last.gph"));
           fs::create_symlink("last.gph", s.at("first.gph"));
         },
     .saved = "first.gph",
     .shown = {"plans/plan.gph"}},
    {.name = "link-into-missing-folder",
     .make = [](Scene& s) { fs::create_symlink("missing/plan.gph", s.at("plan.gph")); },
     .reason = "cannot create a file in {folder}/missing: No such file or directory"},
    {.name = "two-hard-links",
     .make = [](Scene& s) { twoHardLinks(s); },
     .shown = {"plan.gph", "backup-name.gph"},
     .inPlace = true},
    // Nobody else may read the new bytes before the file has its final mode.
    {.name = "private-plan",
     .make = [](Scene& s) { s.file("plan.gph", 0600); },
     .shown = {"plan.gph"}},
    {.name = "acl-and-attributes",
     .make =
         [](Scene& s) {
           const fs::path file = s.file("plan.gph", 0640);
           s.setAcl(file, "u::rw,u:" + std::to_string(testing::otherUser) + ":rw,g::r,g:" +
                              std::to_string(s.saver().otherGroup) + ":r,m::rw,o::-");
           s.setAttribute(file, "user.origin", "field survey");
         },
     .shown = {"plan.gph"}},
    // A default ACL given to the folder after the file was made is not the file's.
    {.name = "folder-with-default-acl",
     .make =
         [](Scene& s) {
           s.file("plan.gph", 0640);
           grantOtherUserByDefault(s);
         },
     .shown = {"plan.gph"}},
    // A new file made without a name inherits the folder's default ACL all the same.
    {.name = "new-file-in-a-folder-with-default-acl",
     .make = grantOtherUserByDefault,
     .shown = {"plan.gph"}},
    {.name = "attribute-only-root-may-set",
     .make = [](Scene& s) { s.setAttribute(s.file("plan.gph"), "security.korvane", "kept"); },
     .shown = {"plan.gph"},
     .inPlace = true,
     .userOnly = true},
    {.name = "set-group-id-file",
     .make = [](Scene& s) { s.file("plan.gph", 02775, s.saver().otherGroup); },
     .shown = {"plan.gph"}},
    {.name = "set-user-id-in-place",
     .make = [](Scene& s) { planInClosedFolder(s, 04755); },
     .shown = {"plan.gph"},
     .inPlace = true},
    // Its set-group-ID bit cannot survive a write by the user, whatever the road.
    {.name = "set-group-id-of-a-foreign-group",
     .make =
         [](Scene& s) {
           s.folder("", 02775, testing::foreignGroup);
           s.file("plan.gph", 02775, testing::foreignGroup);
         },
     .shown = {"plan.gph"},
     .inPlace = true,
     .modeCleared = S_ISGID,
     .userOnly = true},
    {.name = "write-only-folder",
     .make =
         [](Scene& s) {
           s.file("plan.gph");
           s.folder("", 0300);
         },
     .shown = {"plan.gph"}},
    {.name = "acl-grants-the-folder",
     .make =
         [](Scene& s) {
           Scene::give(s.at(""), 0, 0, 0755);
           s.setAcl(s.at(""), "u::rwx,u:" + std::to_string(s.saver().uid) + ":rwx,g::rx,m::rwx,o::rx");
         },
     .shown = {"plan.gph"},
     .userOnly = true},
    {.name = "acl-grants-the-file",
     .make =
         [](Scene& s) {
           Scene::give(s.at(""), 0, 0, 0755);
           testing::writeBytes(s.at("plan.gph"), oldBytes);
           Scene::give(s.at("plan.gph"), 0, 0, 0644);
           s.setAcl(s.at("plan.gph"), "u::rw,u:" + std::to_string(s.saver().uid) + ":rw,g::r,m::rw,o::r");
         },
     .shown = {"plan.gph"},
     .inPlace = true,
     .userOnly = true},
    {.name = "immutable-folder",
     .make =
         [](Scene& s) {
           plainPlan(s);
           s.makeImmutable(s.at(""));
         },
     .shown = {"plan.gph"},
     .inPlace = true},
    {.name = "out-of-inodes",  // the folder and the file take both
     .make = plainPlan,
     .shown = {"plan.gph"},
     .inPlace = true,
     .tmpfs = "nr_inodes=2"},
    {.name = "mount-point",
     .make =
         [](Scene& s) {
           plainPlan(s);
           s.bindMount(s.file("mounted.gph"), s.at("plan.gph"));
         },
     .shown = {"plan.gph", "mounted.gph"},
     .inPlace = true},
    {.name = "full-disk-open-folder",
     .make = plainPlan,
     .reason = "cannot write the file: " + fullDisk,
     .tmpfs = "size=64k"},
    {.name = "full-disk-closed-folder",
     .make = closedFolder,
     .reason = noRoomInPlace + fullDisk,
     .tmpfs = "size=64k"},
    // The holes of a file take room once written, as much as its growth.
    {.name = "file-with-a-hole-on-a-full-disk",
     .make =
         [](Scene& s) {
           closedFolder(s);
           fs::resize_file(s.at("plan.gph"), 68 * 1024);
         },
     .reason = noRoomInPlace + fullDisk,
     .tmpfs = "size=64k"},
    {.name = "size-limit-new-file",
     .make = plainPlan,
     .reason = "cannot write the file: " + tooLarge,
     .sizeLimit = 32 * 1024},
    // Shorter than the file, longer than the limit.
    {.name = "size-limit-in-place",
     .make = [](Scene& s) { twoHardLinks(s, planOfSize(68 * 1024)); },
     .reason = noRoomInPlace + tooLarge,
     .sizeLimit = 32 * 1024,
     .planSize = 45 * 1024},
};

class SaveTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "the scenes need root: they give files to other users and mount file systems";
    // Mounts made here stay in this process.
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
    dir = fs::temp_directory_path() / ("korvane-targets-" + std::to_string(std::random_device{}()));
    fs::create_directory(dir);
    dir = fs::canonical(dir);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  void check(const Row& row, const Saver& saver, bool unnamedFiles) {
    const std::string way = unnamedFiles ? "unnamed" : "named";
    const fs::path folder = dir / way / saver.name / row.name;
    const std::string what = row.name + " as " + saver.name + ", " + way + " temporary file";
    fs::create_directories(folder);
    Scene scene(folder, saver);
    scene.folder("");
    if (!row.tmpfs.empty()) scene.mountTmpfs(row.tmpfs);
    row.make(scene);
    auto expected = testing::snapshotsBelow(folder);
    // With fs.protected_symlinks set the kernel follows a planted link for no
    // one, root included: those rows are refused whatever is behind it.
    std::error_code unreachable;
    const bool replacing = fs::exists(folder / row.saved, unreachable);

    // A file made by the save looks like any other file that the saver makes there.
    std::vector<fs::path> references;
    for (const std::string& name : row.shown)
      if (!expected.contains(name)) references.push_back(folder / (name + ".reference"));
    const std::string plan = planOfSize(row.planSize);
    const auto setUp = [&] {
      for (const fs::path& reference : references)
        ::close(::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      testing::chownRefused = row.chownRefused;
      testing::unnamedFilesUnsupported = !unnamedFiles;
      if (row.sizeLimit) limitFileSize(*row.sizeLimit);
      if (row.midway) testing::stopAfterLookAt = fs::path(row.saved).filename().string();
    };
    const auto midway = [&] {
      row.midway(scene);
      expected = testing::snapshotsBelow(folder);
    };
    const testing::SaveResult result =
        testing::saveAs(saver, folder / row.saved, plan, setUp,
                        row.midway ? std::function<void()>(midway) : nullptr);
    const auto reason =
        row.reason ? std::optional(withFolder(*row.reason, folder.string())) : std::nullopt;
    EXPECT_EQ(result.reason, reason) << what;
    if (replacing && result.temporaryModes) {
      EXPECT_EQ(*result.temporaryModes & 077, 0u) << what << ": others could read the new bytes";
    }
    if (replacing && !row.inPlace && !row.reason) {
      EXPECT_TRUE(result.temporaryModes) << what << ": saved without a temporary file";
    }

    auto found = testing::snapshotsBelow(folder);
    for (const std::string& name : row.shown) {
      const std::string reference = name + ".reference";
      const bool absent = !expected.contains(name);
      if (absent && found.contains(reference)) {
        expected.emplace(reference, found.at(reference));
        expected.emplace(name, found.at(reference));
      }
      Snapshot& entry = expected[name];
      entry.bytes = plan;
      entry.mode &= ~row.modeCleared;
      // A new inode is no change the user sees; only writing in place must keep it.
      if ((absent || !row.inPlace) && found.contains(name)) entry.inode = found.at(name).inode;
    }
    EXPECT_EQ(found, expected) << what;
  }

  fs::path dir;
};

TEST_F(SaveTargets, ChangeTheContentsOfEveryNameOfTheFileAndNothingElse) {
  const mode_t mask = ::umask(022);
  // Some file systems (vfat) make no file without a name.
  for (const bool unnamedFiles : {true, false}) {
    for (const Saver& saver : {testing::processSaver(), testing::unprivilegedSaver()}) {
      for (const Row& row : rows)
        if (!row.userOnly || saver.uid != 0) check(row, saver, unnamedFiles);
    }
  }
  ::umask(mask);
}

}  // namespace
}  // namespace korvane
