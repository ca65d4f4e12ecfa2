#include "files/permission_bits.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace korvane {
namespace {

bool inGroup(gid_t group) {
  if (group == ::getegid()) return true;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  return count > 0 &&
         std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

}  // namespace

bool bitsGrant(const struct stat& file, int access) {
  const int shift = file.st_uid == ::geteuid() ? 6 : inGroup(file.st_gid) ? 3 : 0;
  return ((file.st_mode >> shift) & access) == static_cast<mode_t>(access);
}

int accessError(int folder, const std::string& name, const struct stat& status, int access) {
  // A read-only file system or an immutable file stops root too; beyond
  // that the kernel would grant root everything.
  if (::faccessat(folder, name.c_str(), access, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return errno;
  return ::geteuid() != 0 || bitsGrant(status, access) ? 0 : EACCES;
}

}  // namespace korvane
