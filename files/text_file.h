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
// absent. The bytes go to a new file beside it, which then takes the old
// file's place in one step: a write that fails half-way (a full disk, a
// directory that cannot be written) leaves the old file as it was.
std::optional<IoFailure> replaceFileContents(const std::string& path, std::string_view bytes);

}  // namespace korvane
