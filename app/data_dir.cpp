#include "app/data_dir.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "decoder/decode_wire.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A set variable wins even when empty: the user asked for that directory.
std::string dirFromEnv(const char* variable, const char* installed) {
  const char* value = std::getenv(variable);
  return value != nullptr ? std::string(value) : std::string(installed);
}

std::optional<std::string> userDir() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return std::nullopt;
  return std::string(home) + "/.korvane";
}

// /proc/self/exe names the target, so a program started through a symbolic
// link looks beside the real executable.
std::optional<std::string> exeDir() {
  std::error_code error;
  const std::string exePath = fs::read_symlink("/proc/self/exe", error).string();
  if (error || exePath.empty()) return std::nullopt;
  const auto slash = exePath.rfind('/');
  if (slash == std::string::npos) return std::string("./");
  return exePath.substr(0, slash + 1);
}

std::optional<std::string> workDir() {
  std::error_code error;
  const fs::path dir = fs::current_path(error);
  if (error) return std::nullopt;
  return dir.string();
}

}  // namespace

std::string getDataDir() { return dirFromEnv("korvane_datadir", KORVANE_DATADIR); }
std::string getLibDir() { return dirFromEnv("korvane_libdir", KORVANE_LIBDIR); }
std::string getLibexecDir() { return dirFromEnv("korvane_libexecdir", KORVANE_LIBEXECDIR); }
std::string getBinDir() { return dirFromEnv("korvane_bindir", KORVANE_BINDIR); }

std::string getDataFileName(const std::string& name) { return getDataDir() + "/" + name; }

std::string pathInDir(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool isExistingFile(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status) && !fs::is_directory(status);
}

std::vector<std::string> iconSearchDirs() {
  std::vector<std::string> dirs{getDataDir() + "/"};
  for (const auto& dir : {userDir(), exeDir(), workDir()}) {
    if (dir) dirs.push_back(*dir);
  }
  return dirs;
}

std::optional<std::string> findFileIn(const std::vector<std::string>& dirs,
                                      const std::string& name,
                                      const std::function<bool(const std::string&)>& exists) {
  for (const auto& dir : dirs) {
    const std::string path = pathInDir(dir, name);
    if (exists(path)) return path;
  }
  return std::nullopt;
}

// Every candidate is determined before the first file is tested.
std::optional<std::string> findIconFile() { return findFileIn(iconSearchDirs(), iconFileName); }

std::vector<std::string> decoderDirs() {
  std::vector<std::string> dirs;
  // Anything but an absolute path would be looked up from the working
  // folder, which the file chooser makes the map's: a program there named
  // like the decoder would run.
  for (const auto& dir : {exeDir(), std::optional(getLibexecDir()),
                          std::optional<std::string>(KORVANE_LIBEXECDIR)})
    if (dir && dir->starts_with('/')) dirs.push_back(*dir);
  return dirs;
}

std::optional<DecoderProgram> findDecoderProgram() {
  const auto path = findFileIn(decoderDirs(), decoderProgramName);
  if (!path) return std::nullopt;
  const int error = faccessat(AT_FDCWD, path->c_str(), X_OK, AT_EACCESS) == 0 ? 0 : errno;
  return DecoderProgram{*path, error};
}

}  // namespace korvane
