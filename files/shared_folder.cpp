#include "files/shared_folder.h"

#include <unistd.h>

#include "files/save_target.h"

namespace korvane {

bool isShared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

std::optional<IoFailure> plantedEntryRefusal(const std::filesystem::path& shownFolder,
                                             const std::string& name, const struct stat& status,
                                             const struct stat& folder) {
  const bool trusted = status.st_uid == ::geteuid() || status.st_uid == folder.st_uid;
  if (!isShared(folder) || trusted) return std::nullopt;
  const bool link = S_ISLNK(status.st_mode);
  return IoFailure{std::string(link ? "the link \"" : "the file \"") +
                   shownEntry(shownFolder, name).string() + "\" in the shared folder \"" +
                   shownFolderText(shownFolder) + "\" belongs to another user, so it is not " +
                   (link ? "followed" : "written")};
}

std::optional<IoFailure> plantedNamesRefusal(const SaveTarget& target) {
  if (!isShared(target.folderStatus) || target.file->st_nlink < 2) return std::nullopt;
  return IoFailure{"the file \"" + target.shownFile().string() + "\" in the shared folder \"" +
                   target.shownFolderText() +
                   "\" has other names that another user may have made, so it is not written "
                   "in place"};
}

}  // namespace korvane
