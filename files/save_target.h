#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/io_failure.h"
#include "files/posix_io.h"

namespace korvane {

// Where a save writes: an open folder and a name in it, with what was found
// there. Every later step goes through the folder's descriptor, so a link
// put on the way after the path was walked cannot lead the save elsewhere.
struct SaveTarget {
  Descriptor folder;  // opened with O_PATH
  struct stat folderStatus;
  // The folder in messages: as typed, or without links once one was followed.
  std::filesystem::path shownFolder;
  std::string name;
  std::optional<struct stat> file;  // none when nothing was at the name

  std::string shownFolderText() const;
  std::filesystem::path shownFile() const;
  // Whether the name still holds the file that was found there (or nothing).
  bool stillHolds() const;
  IoFailure changedDuringSave() const;
};

// How a folder reached from the working folder, or a name in it, is shown
// in messages: the working folder itself as ".", a name in it bare.
std::string shownFolderText(const std::filesystem::path& folder);
std::filesystem::path shownEntry(const std::filesystem::path& folder, const std::string& name);

// Whether two statuses are of one file.
bool sameFile(const struct stat& a, const struct stat& b);

}  // namespace korvane
