#pragma once

// What is at a path, as far as saving a file there could change it.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace korvane::testing {

struct Snapshot {
  std::filesystem::file_type type;
  mode_t mode;
  uid_t owner;
  gid_t group;
  ino_t inode;
  std::string bytes;  // of a regular file; the text of a symbolic link
  // Extended attributes by name, the access ACL (system.posix_acl_access) among them.
  std::map<std::string, std::string> attributes;
  bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& snapshot, std::ostream* out);

// Symbolic links are not followed.
Snapshot snapshotOf(const std::filesystem::path& path);

// Everything below a folder, links not followed, by name relative to it.
std::map<std::string, Snapshot> snapshotsBelow(const std::filesystem::path& folder);

}  // namespace korvane::testing
