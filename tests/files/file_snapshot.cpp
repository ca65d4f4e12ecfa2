/*
 * Captures what a save could change at a path, without following symbolic links: the type,
 * permission bits, owner, group, inode, the bytes or link text, and every extended attribute.
 * snapshotsBelow collects these for a whole tree, keyed by relative name, so tests can compare
 * before and after. PrintTo lets gtest show a differing Snapshot readably.
 */
#include "tests/files/file_snapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "tests/files/file_bytes.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> attributesOf(const fs::path& path) {
  std::map<std::string, std::string> found;
  // A first call with no buffer returns the list's size. A negative result, such as when
  // attributes are unsupported, is clamped to an empty buffer. The list holds names, each ended by
  // a NUL byte.
  std::vector<char> names(static_cast<std::size_t>(std::max<ssize_t>(
      ::llistxattr(path.c_str(), nullptr, 0), 0)));
  const ssize_t listed = ::llistxattr(path.c_str(), names.data(), names.size());
  for (std::size_t at = 0; listed > 0 && at < static_cast<std::size_t>(listed);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    // Each value is sized the same way and then read; a failed read is reported and its value is
    // left empty.
    std::string value(static_cast<std::size_t>(
                          std::max<ssize_t>(::lgetxattr(path.c_str(), name.c_str(), nullptr, 0), 0)),
                      '\0');
    const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    EXPECT_GE(got, 0) << path << " " << name;
    value.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    found.emplace(name, value);
  }
  return found;
}

// Bytes that are not printable show as \xHH, so that an ACL can be read in a failure.
std::string visible(const std::string& bytes) {
  std::string text;
  for (const unsigned char c : bytes) {
    if (std::isprint(c)) {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      // Five bytes hold the backslash, the x, two hex digits and the NUL.
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      text += hex;
    }
  }
  return text;
}

}  // namespace

// Only the first 40 content bytes are printed, to keep failure messages short.
void PrintTo(const Snapshot& s, std::ostream* out) {
  *out << "type " << static_cast<int>(s.type) << ", mode " << std::oct << s.mode << std::dec
       << ", owner " << s.owner << ":" << s.group << ", inode " << s.inode << ", " << s.bytes.size()
       << " bytes \"" << s.bytes.substr(0, 40) << "\"";
  for (const auto& [name, value] : s.attributes) *out << ", " << name << "=" << visible(value);
}

Snapshot snapshotOf(const fs::path& path) {
  struct stat file {};
  EXPECT_EQ(::lstat(path.c_str(), &file), 0) << path;
  const fs::file_type type = fs::symlink_status(path).type();
  std::string bytes = type == fs::file_type::regular   ? bytesOf(path)
                      : type == fs::file_type::symlink ? fs::read_symlink(path).string()
                                                       : "";
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the type
  // bits, which type already holds.
  return {type,           file.st_mode & 07777, file.st_uid, file.st_gid, file.st_ino,
          std::move(bytes), attributesOf(path)};
}

std::map<std::string, Snapshot> snapshotsBelow(const fs::path& folder) {
  std::map<std::string, Snapshot> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    found.emplace(entry.path().lexically_relative(folder).string(), snapshotOf(entry.path()));
  return found;
}

}  // namespace korvane::testing
