#include "files/link_chain.h"

#include <sys/stat.h>

#include <vector>

#include "files/posix_io.h"
#include "files/shared_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows while it looks up one path.
constexpr int maxLinks = 40;

// The folder `dir` written without links, as fs::canonical gives it, but
// with every link on the way held to the rule of shared folders; none when a
// part of it is missing or cannot be read.
std::variant<std::optional<fs::path>, IoFailure> withoutLinks(const fs::path& dir) {
  std::error_code error;
  fs::path done = dir.is_absolute() ? dir.root_path() : fs::current_path(error);
  if (error) return std::nullopt;
  const fs::path relative = dir.relative_path();
  std::vector<fs::path> names(relative.begin(), relative.end());
  int followed = 0;
  while (!names.empty()) {
    const fs::path name = names.front();
    names.erase(names.begin());
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      done = done.parent_path();
      continue;
    }
    const fs::path next = done / name;
    struct stat entry;
    if (::lstat(next.c_str(), &entry) != 0) return std::nullopt;
    if (!S_ISLNK(entry.st_mode)) {
      done = next;
      continue;
    }
    if (auto refusal = plantedEntryRefusal(next, entry)) return *refusal;
    const fs::path target = fs::read_symlink(next, error);
    if (error || ++followed > maxLinks) return std::nullopt;
    if (target.is_absolute()) done = target.root_path();
    const fs::path rest = target.relative_path();
    names.insert(names.begin(), rest.begin(), rest.end());
  }
  return done;
}

// Messages then name the folder as it is, not by the links that led to it.
std::variant<fs::path, IoFailure> withFolderResolved(const fs::path& file) {
  auto folder = withoutLinks(folderOf(file));
  if (auto* refusal = std::get_if<IoFailure>(&folder)) return *refusal;
  const auto& resolved = std::get<std::optional<fs::path>>(folder);
  return resolved ? *resolved / file.filename() : file;
}

}  // namespace

fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

std::variant<fs::path, IoFailure> endOfLinkChain(const fs::path& path) {
  fs::path file = path;
  for (int followed = 0;; ++followed) {
    struct stat entry;
    if (::lstat(file.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
      return followed == 0 ? file : withFolderResolved(file);
    if (followed == maxLinks) return systemFailure("cannot examine the file", ELOOP);
    if (auto refusal = plantedEntryRefusal(file, entry)) return *refusal;
    std::error_code error;
    const fs::path target = fs::read_symlink(file, error);
    if (error) return systemFailure("cannot examine the file", error.value());
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
}

}  // namespace korvane
