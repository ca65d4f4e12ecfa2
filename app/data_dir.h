#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {

inline constexpr const char* iconFileName = "korvane-icon.png";

// Installation directories: the environment variable (korvane_datadir,
// korvane_libdir, korvane_libexecdir, korvane_bindir) when set, even to "",
// otherwise the directory fixed when the program was configured.
std::string getDataDir();
std::string getLibDir();
std::string getLibexecDir();
std::string getBinDir();

// getDataDir(), "/", name.
std::string getDataFileName(const std::string& name);

// dir joined with name: the name alone for "", no second slash after a
// trailing one.
std::string pathInDir(const std::string& dir, const std::string& name);

// An object exists at path and is not a directory, following symbolic links;
// a path that cannot be examined counts as missing.
bool isExistingFile(const std::string& path);

// The directories the icon is looked for in, in order: the data directory
// with "/", $HOME/.korvane, the executable's directory, the working
// directory. A candidate that cannot be formed (HOME unset, no executable
// path, no working directory) is left out.
std::vector<std::string> iconSearchDirs();

// The first pathInDir(dir, name) for which exists() holds, in order of dirs.
std::optional<std::string> findFileIn(
    const std::vector<std::string>& dirs, const std::string& name,
    const std::function<bool(const std::string&)>& exists = isExistingFile);

// The path of the first icon file in iconSearchDirs(), or none.
std::optional<std::string> findIconFile();

// The directories the image decoder program is looked for in, in order:
// the real executable's (the build tree), getLibexecDir() when it is an
// absolute path, the libexec directory fixed when the program was configured.
std::vector<std::string> decoderDirs();

// The decoder program found first in decoderDirs(), and why it cannot be run
// (an errno value; 0 when it can).
struct DecoderProgram {
  std::string path;
  int error = 0;
};
// None when no directory holds it.
std::optional<DecoderProgram> findDecoderProgram();

}  // namespace korvane
