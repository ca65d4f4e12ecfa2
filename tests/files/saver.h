#pragma once

// Who saves a file in a test, and a save run in a child process as that
// user, so that a user id given up, a file size limit or a refused call ends
// with the child.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

struct Saver {
  std::string name;
  uid_t uid;
  gid_t gid;
  gid_t otherGroup;  // a group it is in besides its own
};

// This process as it is: root in CI.
Saver processSaver();
// A user without privileges: made up when this process is root, else this
// process as it is.
Saver unprivilegedSaver();
// A user and a group that the unprivileged saver is not.
constexpr uid_t otherUser = 54322;
constexpr gid_t foreignGroup = 54324;

struct SaveResult {
  std::optional<std::string> reason;  // none: saved
  std::optional<mode_t> temporaryModes;  // of the temporary file, made and written
  std::vector<std::string> calls;        // renames, fsyncs and syncfs calls, in order
};

// Saves `bytes` at `path` in a child process that has become `saver`;
// `setUp` runs in the child just before the save. When the child stops
// itself (SIGSTOP, see stopAfterLookAt), `midway` runs here before it goes on.
SaveResult saveAs(const Saver& saver, const std::filesystem::path& path, std::string_view bytes,
                  const std::function<void()>& setUp = {},
                  const std::function<void()>& midway = {});

// Where a save is killed.
enum class KillPoint {
  whileWriting,  // half-way through writing its temporary file
  onceNamed,     // once its new file got its first name
};

// Starts the same save, stops it at `point` and kills it there (SIGKILL).
// False when it never got there.
bool killSave(const Saver& saver, const std::filesystem::path& path, std::string_view bytes,
              KillPoint point);

}  // namespace korvane::testing
