#include "files/extended_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

// What a call of the attribute family gives, asked for its size first and
// asked again when it grew in between.
std::optional<std::string> sizedResult(const std::function<ssize_t(char*, std::size_t)>& call) {
  for (;;) {
    const ssize_t size = call(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string result(static_cast<std::size_t>(size), '\0');
    const ssize_t got = call(result.data(), result.size());
    if (got >= 0) {
      result.resize(static_cast<std::size_t>(got));
      return result;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// The names in a list of attribute names; none on a file system without them.
std::optional<std::vector<std::string>> namesIn(
    const std::function<ssize_t(char*, std::size_t)>& list) {
  const auto names = sizedResult(list);
  if (!names) {
    if (errno == ENOTSUP) return std::vector<std::string>{};
    return std::nullopt;
  }
  std::vector<std::string> split;
  for (std::size_t at = 0; at < names->size();) {
    const std::size_t end = std::min(names->find('\0', at), names->size());
    split.push_back(names->substr(at, end - at));
    at = end + 1;
  }
  return split;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool copyExtendedAttributes(const std::filesystem::path& model, int fd) {
  const char* path = model.c_str();
  const auto wanted =
      namesIn([&](char* list, std::size_t size) { return ::listxattr(path, list, size); });
  const auto present =
      namesIn([&](char* list, std::size_t size) { return ::flistxattr(fd, list, size); });
  if (!wanted || !present) return false;
  for (const std::string& name : *present)
    if (!contains(*wanted, name) && ::fremovexattr(fd, name.c_str()) != 0) return false;
  for (const std::string& name : *wanted) {
    const auto value = sizedResult(
        [&](char* bytes, std::size_t size) { return ::getxattr(path, name.c_str(), bytes, size); });
    if (!value) return false;
    // One that the new file was given as it was made, a security label say,
    // may be one that this process could not set.
    const auto given = sizedResult(
        [&](char* bytes, std::size_t size) { return ::fgetxattr(fd, name.c_str(), bytes, size); });
    if (given == value) continue;
    if (::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace korvane
