#include "files/shared_folder.h"

#include <unistd.h>

#include <string>

#include "files/link_chain.h"

namespace korvane {

std::optional<IoFailure> plantedEntryRefusal(const std::filesystem::path& entry,
                                             const struct stat& status) {
  const std::filesystem::path dir = folderOf(entry);
  struct stat folder;
  if (::stat(dir.c_str(), &folder) != 0) return std::nullopt;
  const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
  const bool trusted = status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
  if (!shared || trusted) return std::nullopt;
  const bool link = S_ISLNK(status.st_mode);
  return IoFailure{std::string(link ? "the link \"" : "the file \"") + entry.string() +
                   "\" in the shared folder \"" + dir.string() +
                   "\" belongs to another user, so it is not " + (link ? "followed" : "written")};
}

}  // namespace korvane
