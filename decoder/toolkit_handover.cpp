/*
 * Decides from the leading bytes whether a file must go to the toolkit-linked decoder. If so, it
 * execs that program from this executable's own directory, which it finds through /proc/self/exe.
 */
#include "decoder/toolkit_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "decoder/image_header.h"

namespace korvane {
namespace {

// The first byte of every PCX file, all that the toolkit's PCX decoder checks.
constexpr char pcxMark = 0x0a;

}  // namespace

bool needsToolkit(std::string_view bytes) {
  return bytes.starts_with(pcxMark) || bytes.starts_with("FORM") || icoHasPngEntry(bytes);
}

std::string handOverToToolkit(char** argv) {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string reason = std::string("its decoder ") + toolkitDecoderProgramName;
  if (error) return reason + " cannot be found (" + error.message() + ")";
  const std::string program = (self.parent_path() / toolkitDecoderProgramName).string();
  // execv returns only on failure and leaves errno set, so the lines below run only then.
  execv(program.c_str(), argv);
  if (errno == ENOENT) return reason + " is not installed";
  return reason + " cannot be run (" + std::strerror(errno) + ")";
}

}  // namespace korvane
