#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/data_dir.h"

namespace korvane::testing {

// Sets or unsets one environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

// A scratch tree with a data directory, a home directory holding .korvane and
// a working directory; korvane_datadir, HOME and the working directory point
// into it while a test runs, and are put back afterwards.
class IconDirsFixture : public ::testing::Test {
 protected:
  using path = std::filesystem::path;

  IconDirsFixture() {
    std::filesystem::create_directories(dataDir());
    std::filesystem::create_directories(userDir());
    std::filesystem::create_directories(workDir());
    std::filesystem::current_path(workDir());
  }
  ~IconDirsFixture() override {
    std::filesystem::current_path(oldWorkDir_);
    std::filesystem::remove_all(root_);
  }

  path dataDir() const { return root_ / "data"; }
  path homeDir() const { return root_ / "home"; }
  path userDir() const { return homeDir() / ".korvane"; }
  path workDir() const { return root_ / "work"; }
  // The working directory as the program sees it (the scratch root may sit
  // under a symbolic link).
  static std::string cwd() { return std::filesystem::current_path().string(); }

  static void putFile(const path& file, const std::string& contents) {
    std::ofstream(file, std::ios::binary) << contents;
  }
  static void putIcon(const path& dir) { putFile(dir / iconFileName, "not really an image"); }

  const path root_ = makeScratchDir();
  const path oldWorkDir_ = std::filesystem::current_path();
  ScopedEnv datadirEnv_{"korvane_datadir", dataDir().string()};
  ScopedEnv homeEnv_{"HOME", homeDir().string()};

 private:
  static path makeScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane-icon-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
};

}  // namespace korvane::testing
