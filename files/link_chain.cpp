#include "files/link_chain.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <optional>
#include <string>

#include "files/posix_io.h"
#include "files/shared_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows while it looks up one path.
constexpr int maxLinks = 40;

// The names of a path after its root; none empty, "." and ".." kept.
std::deque<std::string> namesIn(const fs::path& path) {
  std::deque<std::string> names;
  for (const fs::path& name : path.relative_path())
    if (!name.empty()) names.push_back(name.string());
  return names;
}

// A name that ends in "/" stands for a folder, whatever is there.
bool namesOnlyAFolder(const std::string& path) { return path.size() > 1 && path.ends_with('/'); }

IoFailure namesAFolder(const std::string& path) {
  return {"\"" + path + "\" ends in \"/\", so it names a folder, not a file"};
}

// The text of the link open at `link`: the very link that was examined.
std::variant<std::string, IoFailure> linkText(int link) {
  std::string text(PATH_MAX, '\0');
  const ssize_t length = ::readlinkat(link, "", text.data(), text.size());
  if (length < 0) return systemFailure("cannot examine the file");
  if (static_cast<std::size_t>(length) == text.size())
    return systemFailure("cannot examine the file", ENAMETOOLONG);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Whether the folder open at `folder` is in /proc, whose links (a process's
// working folder, its open files) stand for what the kernel holds, which
// their text may no longer reach: a deleted folder, one below a closed one.
bool isProcFolder(int folder) {
  struct statfs system;
  return ::fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

// The path being walked: the folder reached so far, and the names still to go.
// Each folder is opened once, and its status taken once, as it is entered.
class Walk {
 public:
  explicit Walk(const fs::path& path) : names_(namesIn(path)) {
    if (!names_.empty() && namesOnlyAFolder(path.native())) folderName_ = path.native();
    startAt(path.is_absolute() ? "/" : "");
    // "/" names a folder; it is refused as one when examined.
    if (names_.empty()) names_.push_back(".");
  }

  std::variant<SaveTarget, IoFailure> toEnd() {
    for (;;) {
      if (folder_.get() < 0) return systemFailure("cannot examine the file", folderError_);
      if (runMayBeEntered_) enterRunOfFolders();
      const std::string name = names_.front();
      names_.pop_front();
      Descriptor entry(::openat(folder_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat status;
      if (entry.get() < 0 || ::fstat(entry.get(), &status) != 0) return notFound(name);
      if (S_ISLNK(status.st_mode) && isProcFolder(folder_.get())) {
        // The kernel follows its own links to what they stand for; nobody plants one.
        Descriptor reached(::openat(folder_.get(), name.c_str(), O_PATH | O_CLOEXEC));
        struct stat reachedStatus;
        if (reached.get() < 0 || ::fstat(reached.get(), &reachedStatus) != 0)
          return notFound(name);
        if (S_ISDIR(reachedStatus.st_mode)) {
          if (++linksFollowed_ > maxLinks) return systemFailure("cannot examine the file", ELOOP);
          enter(std::move(reached), reachedStatus, "");
          runMayBeEntered_ = true;
          if (names_.empty()) names_.push_back(".");
          continue;
        }
        if (!names_.empty()) return missingFolder(name, ENOTDIR);
        if (!S_ISREG(reachedStatus.st_mode)) return endHere(name, reachedStatus);
        // Only a folder and a name in it can take a new file: the link to a
        // file is still read by its text.
      }
      if (S_ISLNK(status.st_mode)) {
        if (auto refusal = follow(name, status, entry.get())) return *refusal;
      } else if (names_.empty()) {
        return endHere(name, status);
      } else if (!S_ISDIR(status.st_mode)) {
        return missingFolder(name, ENOTDIR);
      } else {
        enter(std::move(entry), status, name);
      }
    }
  }

 private:
  void startAt(const fs::path& root) {
    shown_ = root;
    enter(Descriptor(::open(root.empty() ? "." : root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
          std::nullopt, "");
  }

  // Makes `folder` the folder reached; `status` is its own, taken when it was looked up.
  void enter(Descriptor folder, std::optional<struct stat> status, const std::string& name) {
    folder_ = std::move(folder);
    if (!name.empty()) shown_ /= name;
    if (status) {
      folderStatus_ = *status;
      return;
    }
    if (folder_.get() >= 0 && ::fstat(folder_.get(), &folderStatus_) == 0) return;
    folderError_ = errno;
    folder_ = Descriptor(-1);
  }

  // Why the entry `name` of the folder reached could not be looked at; none
  // when it is the last name and absent, so that the file is made there.
  std::variant<SaveTarget, IoFailure> notFound(const std::string& name) {
    if (names_.empty() && errno == ENOENT) return endHere(name, std::nullopt);
    if (errno == ENOENT || errno == ENOTDIR) return missingFolder(name, errno);
    return systemFailure("cannot examine the file");
  }

  // Puts the text of the link `name` in its place, unless another user may have planted it.
  std::optional<IoFailure> follow(const std::string& name, const struct stat& status, int link) {
    if (auto refusal = plantedEntryRefusal(shown(), name, status, folderStatus_)) return refusal;
    if (++linksFollowed_ > maxLinks) return systemFailure("cannot examine the file", ELOOP);
    const auto text = linkText(link);
    if (const auto* failure = std::get_if<IoFailure>(&text)) return *failure;
    const std::string& textOfLink = std::get<std::string>(text);
    if (names_.empty() && namesOnlyAFolder(textOfLink)) folderName_ = textOfLink;
    const fs::path target = textOfLink;
    if (target.is_absolute()) startAt("/");
    const std::deque<std::string> names = namesIn(target);
    names_.insert(names_.begin(), names.begin(), names.end());
    if (names_.empty()) names_.push_back(".");
    runMayBeEntered_ = true;
    return std::nullopt;
  }

  // Enters every folder up to the last name in one look, where none of them
  // is a link, as most paths have none: the kernel then walks them as the
  // names would be walked one by one, at a fraction of the calls. Otherwise,
  // or on a kernel without the call, they are walked one by one, which
  // finds which name is missing, and a link is followed or refused there.
  void enterRunOfFolders() {
    runMayBeEntered_ = false;
    if (names_.size() < 2) return;
    std::string run = names_.front();
    for (std::size_t i = 1; i + 1 < names_.size(); ++i) run += "/" + names_[i];
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    Descriptor folder(
        static_cast<int>(::syscall(SYS_openat2, folder_.get(), run.c_str(), &how, sizeof how)));
    struct stat status;
    if (folder.get() < 0 || ::fstat(folder.get(), &status) != 0) return;
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) shown_ /= names_[i];
    names_.erase(names_.begin(), names_.end() - 1);
    enter(std::move(folder), status, "");
  }

  // Messages name the folder as it is, not by the links that led to it.
  fs::path shown() const {
    if (linksFollowed_ == 0) return shown_;
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(folder_.get()), error);
    return error ? shown_ : path;
  }

  std::variant<SaveTarget, IoFailure> endHere(const std::string& name,
                                              std::optional<struct stat> file) {
    if (folderName_ && !(file && S_ISDIR(file->st_mode))) return namesAFolder(*folderName_);
    fs::path shownFolder = shown();
    return SaveTarget{std::move(folder_), folderStatus_, std::move(shownFolder), name, file};
  }

  // The folder that would hold the file, from the name `missing` on.
  IoFailure missingFolder(const std::string& missing, int error) const {
    fs::path folder = shown() / missing;
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) folder /= names_[i];
    return systemFailure("cannot create a file in " + folder.string(), error);
  }

  std::deque<std::string> names_;
  // The path, or the text of the last link, when it ends in "/".
  std::optional<std::string> folderName_;
  Descriptor folder_{-1};
  int folderError_ = 0;
  struct stat folderStatus_ {};
  // The folder as typed, until a link was followed.
  fs::path shown_;
  int linksFollowed_ = 0;
  // Until a run of folders failed to be entered in one look; again once a
  // link put new names in.
  bool runMayBeEntered_ = true;
};

}  // namespace

std::variant<SaveTarget, IoFailure> endOfLinkChain(const fs::path& path) {
  return Walk(path).toEnd();
}

}  // namespace korvane
