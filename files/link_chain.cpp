#include "files/link_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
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

// The path being walked: the folder reached so far, and the names still to go.
class Walk {
 public:
  explicit Walk(const fs::path& path) : names_(namesIn(path)) {
    startAt(path.is_absolute() ? "/" : "");
    // "/" names a folder; it is refused as one when examined.
    if (names_.empty()) names_.push_back(".");
  }

  std::variant<SaveTarget, IoFailure> toEnd() {
    for (;;) {
      if (folder_.get() < 0 || ::fstat(folder_.get(), &folderStatus_) != 0)
        return systemFailure("cannot examine the file");
      const std::string name = names_.front();
      names_.pop_front();
      Descriptor entry(::openat(folder_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat status;
      if (entry.get() < 0 || ::fstat(entry.get(), &status) != 0) {
        if (names_.empty() && errno == ENOENT) return endHere(name, std::nullopt);
        if (errno == ENOENT || errno == ENOTDIR) return missingFolder(name, errno);
        return systemFailure("cannot examine the file");
      }
      if (S_ISLNK(status.st_mode)) {
        if (auto refusal = follow(name, status, entry.get())) return *refusal;
      } else if (names_.empty()) {
        return endHere(name, status);
      } else if (!S_ISDIR(status.st_mode)) {
        return missingFolder(name, ENOTDIR);
      } else {
        folder_ = std::move(entry);
        shown_ = linksFollowed_ ? withoutLinks(shown_ / name) : shown_ / name;
      }
    }
  }

 private:
  void startAt(const fs::path& root) {
    folder_ = Descriptor(::open(root.empty() ? "." : root.c_str(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC));
    shown_ = root;
  }

  // Puts the text of the link `name` in its place, unless another user may have planted it.
  std::optional<IoFailure> follow(const std::string& name, const struct stat& status, int link) {
    if (auto refusal = plantedEntryRefusal(shown_, name, status, folderStatus_)) return refusal;
    if (++linksFollowed_ > maxLinks) return systemFailure("cannot examine the file", ELOOP);
    const auto text = linkText(link);
    if (const auto* failure = std::get_if<IoFailure>(&text)) return *failure;
    const fs::path target = std::get<std::string>(text);
    if (target.is_absolute()) startAt("/");
    const std::deque<std::string> names = namesIn(target);
    names_.insert(names_.begin(), names.begin(), names.end());
    if (names_.empty()) names_.push_back(".");
    shown_ = withoutLinks(shown_);
    return std::nullopt;
  }

  // Messages then name the folder as it is, not by the links that led to it.
  fs::path withoutLinks(const fs::path& fallback) const {
    std::error_code error;
    const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(folder_.get()), error);
    return error ? fallback : path;
  }

  SaveTarget endHere(const std::string& name, std::optional<struct stat> file) {
    return {std::move(folder_), folderStatus_, shown_, name, file};
  }

  // The folder that would hold the file, from the name `missing` on.
  IoFailure missingFolder(const std::string& missing, int error) const {
    fs::path folder = shown_ / missing;
    for (std::size_t i = 0; i + 1 < names_.size(); ++i) folder /= names_[i];
    return systemFailure("cannot create a file in " + folder.string(), error);
  }

  std::deque<std::string> names_;
  Descriptor folder_{-1};
  struct stat folderStatus_ {};
  fs::path shown_;
  int linksFollowed_ = 0;
};

}  // namespace

std::variant<SaveTarget, IoFailure> endOfLinkChain(const fs::path& path) {
  return Walk(path).toEnd();
}

}  // namespace korvane
