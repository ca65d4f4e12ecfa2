#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvane {

// Why a file could not be read or written, as the system reports it.
struct IoFailure {
  std::string reason;
};

// The bytes of the whole file. Only a regular file is read: anything else
// (a named pipe, a device, a directory) is refused at once, without waiting.
std::variant<std::string, IoFailure> readWholeFile(const std::string& path);

// The bytes that descriptor fd gives until its end.
std::variant<std::string, IoFailure> readToEnd(int fd);

// Makes `bytes` the whole content of the file at `path`, creating it when
// absent, and changes nothing else about it: its owner, group and permission
// bits stay, every name it has shows the new bytes, and a chain of symbolic
// links keeps pointing at the file at its end, which is created there when
// missing. Only what the permission bits let this process write is written,
// root included: a read-only file, someone else's protected file or anything
// but a regular file is refused. The bytes normally go to a new file beside
// it, which then takes the old file's place in one step, so a write that
// fails half-way (a full disk) leaves the old file as it was. Where that new
// file could not be made or could not be the same file to the user (a folder
// closed to new files, another user's file, a group the process may not
// give, a second name), the file is rewritten in place instead, once room
// for the new bytes is reserved.
std::optional<IoFailure> replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace korvane
