#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/text_file.h"
#include "tests/files/pipe_unblocker.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class ReadWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("korvane-read-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (socketFd >= 0) ::close(socketFd);
    fs::remove_all(dir);
  }

  // A socket file at path, bound by a socket that stays open until the test ends.
  void bindSocket(const fs::path& path) {
    socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  fs::path dir;
  int socketFd = -1;
};

std::string reasonOf(const std::variant<std::string, IoFailure>& read) {
  if (const auto* failure = std::get_if<IoFailure>(&read)) return failure->reason;
  return "read " + std::to_string(std::get<std::string>(read).size()) + " bytes";
}

TEST_F(ReadWholeFile, ReadsARegularFileWhole) {
  const std::string bytes = std::string(200000, 'x') + "end";
  std::ofstream(dir / "big.gph", std::ios::binary) << bytes;
  fs::create_symlink(dir / "big.gph", dir / "link.gph");
  for (const char* name : {"big.gph", "link.gph"}) {
    const auto read = readWholeFile(dir / name);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << reasonOf(read);
    EXPECT_EQ(std::get<std::string>(read), bytes);
  }
}

// Anything but a regular file is refused at once and named for what it is;
// a named pipe would otherwise wait for a writer.
TEST_F(ReadWholeFile, RefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.gph");
  bindSocket(dir / "socket");
  fs::create_symlink(dir / "pipe", dir / "link-to-pipe.gph");
  const testing::PipeUnblocker unblocker((dir / "pipe").string(), std::chrono::seconds(2));
  const struct {
    fs::path path;
    std::string reason;
  } cases[] = {
      {dir / "pipe", "it is a named pipe, not a regular file"},
      {dir / "link-to-pipe.gph", "it is a named pipe, not a regular file"},
      {dir / "folder.gph", "it is a directory, not a regular file"},
      {"/dev/null", "it is a character device, not a regular file"},
      {dir / "socket", "it is a socket, not a regular file"},
      {dir / "absent.gph", "cannot open the file: No such file or directory"},
  };
  for (const auto& c : cases) EXPECT_EQ(reasonOf(readWholeFile(c.path)), c.reason) << c.path;
}

// A file longer than the caller allows is refused before its bytes are read,
// or as soon as they pass the limit where its length says less (/proc).
TEST_F(ReadWholeFile, RefusesAFileLongerThanAllowed) {
  std::ofstream(dir / "hundred.gph", std::ios::binary) << std::string(100, 'x');
  // Sparse: reading it whole would take ten terabytes.
  std::ofstream(dir / "huge.png").close();
  fs::resize_file(dir / "huge.png", std::uintmax_t{10} << 40);
  const IoFailure tooLong{"too long"};
  const struct {
    fs::path path;
    std::uint64_t maxBytes;
    std::string reason;
  } cases[] = {
      {dir / "hundred.gph", 100, "read 100 bytes"},
      {dir / "hundred.gph", 99, "too long"},
      {dir / "huge.png", 1 << 20, "too long"},
      {"/proc/self/maps", 10, "too long"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reasonOf(readWholeFile(c.path, c.maxBytes, tooLong)), c.reason) << c.path;
}

}  // namespace
}  // namespace korvane
