#include "files/save_target.h"

#include <fcntl.h>

#include <cerrno>

namespace korvane {

std::string SaveTarget::shownFolderText() const { return korvane::shownFolderText(shownFolder); }

std::filesystem::path SaveTarget::shownFile() const { return shownEntry(shownFolder, name); }

bool SaveTarget::stillHolds() const {
  struct stat now;
  if (::fstatat(folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT && !file;
  return file && sameFile(now, *file);
}

IoFailure SaveTarget::changedDuringSave() const {
  return {"the file \"" + shownFile().string() +
          "\" was changed or replaced by another user during the save, so it was not written"};
}

std::string shownFolderText(const std::filesystem::path& folder) {
  return folder.empty() ? std::string(".") : folder.string();
}

std::filesystem::path shownEntry(const std::filesystem::path& folder, const std::string& name) {
  return folder.empty() ? std::filesystem::path(name) : folder / name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace korvane
