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

// The image decoder program: beside the executable (in the build tree), else
// in getLibexecDir() where it is installed; none when neither holds it.
std::optional<std::string> findDecoderProgram();

}  // namespace korvane
