#include "files/link_chain.h"

#include <sys/stat.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows while it looks up one path.
constexpr int maxLinks = 40;

// Messages then name the folder as it is, not by the links that led to it.
fs::path withFolderResolved(const fs::path& file) {
  std::error_code error;
  const fs::path folder = fs::canonical(folderOf(file), error);
  return error ? file : folder / file.filename();
}

bool isLink(const fs::path& file) {
  struct stat entry;
  return ::lstat(file.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
}

}  // namespace

fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

fs::path endOfLinkChain(const fs::path& path, std::error_code& error) {
  error.clear();
  fs::path file = path;
  for (int followed = 0;; ++followed) {
    if (!isLink(file)) return followed == 0 ? file : withFolderResolved(file);
    if (followed == maxLinks) {
      error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
      return {};
    }
    const fs::path target = fs::read_symlink(file, error);
    if (error) return {};
    file = target.is_absolute() ? target : file.parent_path() / target;
  }
}

}  // namespace korvane
