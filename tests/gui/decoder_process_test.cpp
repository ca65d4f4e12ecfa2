// The decoder's process: what it is started with, and that it ends with the
// window and with every process it started.
#include "app/decoder_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/data_dir.h"
#include "app/decoder_wait.h"
#include "app/image_file.h"
#include "decoder/decode_wire.h"
#include "decoder/parent_death.h"
#include "decoder_children.h"
#include "hostile_images.h"
#include "icon_dirs_fixture.h"
#include "temp_dir.h"

namespace korvane {
namespace {

using namespace std::chrono_literals;
constexpr std::uint64_t gibibyte = 1ull << 30;

class DecoderProcessTest : public ::testing::Test {
 protected:
  DecoderProcessTest() : folder(dir.path().fn_str()) {
    std::ofstream(folder + "/endless.svg") << testing::endlessSvg();
  }

  // A decoder program that runs `script` (sh), made in the scratch folder.
  std::string fakeDecoder(const std::string& script) const {
    const std::string program = folder + "/" + decoderProgramName;
    std::ofstream(program) << "#!/bin/sh\n" << script;
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }

  // The program started on the endless image, or null.
  std::unique_ptr<DecoderProcess> start(const std::string& program) const {
    const int file = open((folder + "/endless.svg").c_str(), O_RDONLY | O_CLOEXEC);
    auto started = DecoderProcess::start(program, file, folder + "/endless.svg", gibibyte);
    close(file);
    auto* process = std::get_if<std::unique_ptr<DecoderProcess>>(&started);
    return process ? std::move(*process) : nullptr;
  }

  // The process id that a fake decoder wrote to `name` in the scratch folder.
  pid_t pidWritten(const std::string& name) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    pid_t pid = 0;
    while (pid == 0 && std::chrono::steady_clock::now() < deadline) {
      std::ifstream(folder + "/" + name) >> pid;
      if (pid == 0) std::this_thread::sleep_for(10ms);
    }
    return pid;
  }

  testing::TempDir dir;
  std::string folder;
};

// A decoder that ran a program (none of ours does; a compromised one might)
// takes it along when it is stopped.
TEST_F(DecoderProcessTest, StopEndsEveryProcessTheDecoderStarted) {
  const auto decoder = start(fakeDecoder("sleep 60 &\necho $! > '" + folder + "/started'\nwait\n"));
  ASSERT_TRUE(decoder);
  const pid_t started = pidWritten("started");
  ASSERT_NE(started, 0);

  decoder->stop();

  EXPECT_TRUE(testing::endsWithin(started, 1000ms));
  kill(started, SIGKILL);
}

// The process it left behind holds the pipe open: the reply is taken once the
// decoder itself has ended, not at the pipe's end of file.
TEST_F(DecoderProcessTest, TheReplyIsTakenOnceTheDecoderEndsThoughWhatItLeftHoldsThePipe) {
  const std::string reason = "kept apart";
  DecodeReply reply;
  reply.status = DecodeStatus::unreadable;
  reply.reasonLength = static_cast<std::uint32_t>(reason.size());
  std::ofstream(folder + "/reply", std::ios::binary)
      << std::string(reinterpret_cast<const char*>(&reply), sizeof reply) << reason;
  const auto decoder =
      start(fakeDecoder("sleep 60 &\necho $! > '" + folder + "/left'\ncat '" + folder +
                        "/reply'\nexit 0\n"));
  ASSERT_TRUE(decoder);

  EXPECT_TRUE(waitAtMost(*decoder, 10s));

  ASSERT_NE(decoder->reply(), nullptr);
  EXPECT_EQ(decoder->reply()->status, DecodeStatus::unreadable);
  EXPECT_EQ(decoder->reason(), reason);
  EXPECT_TRUE(WIFEXITED(decoder->waitStatus()));
  kill(pidWritten("left"), SIGKILL);
}

// Whether a decoder that writes to the terminal (stderr) ends, in a process
// that runs in a terminal set to stop background writers ("stty tostop").
bool decoderEndsThoughTheTerminalStopsBackgroundWriters(const std::string& program) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0) return false;
  if (setsid() < 0) return false;
  const int side = open(ptsname(terminal), O_RDWR);
  termios modes;
  if (side < 0 || ioctl(side, TIOCSCTTY, 0) != 0 || tcgetattr(side, &modes) != 0) return false;
  modes.c_lflag |= TOSTOP;
  if (tcsetattr(side, TCSANOW, &modes) != 0 || dup2(side, 2) != 2) return false;
  const int file = open("/dev/null", O_RDONLY);
  auto started = DecoderProcess::start(program, file, "map.png", gibibyte);
  auto* decoder = std::get_if<std::unique_ptr<DecoderProcess>>(&started);
  return decoder && waitAtMost(**decoder, 5s);
}

// The decoder's group is a background one on the window's terminal.
TEST_F(DecoderProcessTest, ADecoderThatWritesToTheTerminalIsNotStopped) {
  const std::string program = fakeDecoder("echo 'a warning' >&2\nexit 0\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(decoderEndsThoughTheTerminalStopsBackgroundWriters(program) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A process plays the window: it starts the real decoder on the endless
// image, hands out the decoder's process id, and is killed after `after`.
TEST_F(DecoderProcessTest, TheDecoderEndsWithItsWindow) {
  const auto program = findDecoderProgram();
  ASSERT_TRUE(program);
  const struct {
    int signal;
    std::chrono::milliseconds after;
  } cases[] = {{SIGKILL, 0ms}, {SIGKILL, 200ms}, {SIGTERM, 200ms}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.signal) + (" after " + std::to_string(c.after.count()) + " ms"));
    int pids[2];
    ASSERT_EQ(pipe(pids), 0);
    const pid_t window = fork();
    ASSERT_GE(window, 0);
    if (window == 0) {
      close(pids[0]);
      const auto decoder = start(program->path);
      const pid_t decoderPid = decoder ? decoder->pid() : 0;
      if (write(pids[1], &decoderPid, sizeof decoderPid) != sizeof decoderPid) _exit(1);
      for (;;) pause();
    }
    close(pids[1]);
    pid_t decoder = 0;
    const bool told = read(pids[0], &decoder, sizeof decoder) == sizeof decoder;
    close(pids[0]);
    std::this_thread::sleep_for(c.after);
    kill(window, c.signal);
    waitpid(window, nullptr, 0);
    ASSERT_TRUE(told && decoder > 0);

    EXPECT_TRUE(testing::endsWithin(decoder, 1000ms));
    kill(decoder, SIGKILL);
  }
}

// The names of the variables in process pid's environment. The window may
// see the process before its new program has laid out its environment.
std::set<std::string> environmentNames(pid_t pid) {
  std::set<std::string> names;
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (names.empty() && std::chrono::steady_clock::now() < deadline) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    std::string variable;
    while (std::getline(file, variable, '\0'))
      names.insert(variable.substr(0, variable.find('=')));
    if (names.empty()) std::this_thread::sleep_for(1ms);
  }
  return names;
}

// The decoder gets only what decoding needs: no way to the display, the
// session or anything else the window's environment holds.
TEST_F(DecoderProcessTest, TheDecoderSeesNoneOfTheDisplayOrSessionVariables) {
  const char* display = std::getenv("DISPLAY");
  const testing::ScopedEnv variables[] = {
      {"DISPLAY", display ? display : ":0"},
      {"WAYLAND_DISPLAY", "wayland-0"},
      {"XAUTHORITY", folder + "/Xauthority"},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder + "/bus"},
      {"XDG_RUNTIME_DIR", folder},
      {"SSH_AUTH_SOCK", folder + "/agent"},
      {"KORVANE_SOMETHING_ELSE", "1"},
      {"LC_MESSAGES", "C.UTF-8"},
  };
  std::set<std::string> names;
  decodeImageFile(dir.file("endless.svg"), MemoryLimit{gibibyte, false},
                  [&names](DecoderProcess& decoder) {
                    names = environmentNames(decoder.pid());
                    decoder.stop();
                    return false;
                  });
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                           "XDG_RUNTIME_DIR", "SSH_AUTH_SOCK", "KORVANE_SOMETHING_ELSE", "PATH"})
    EXPECT_EQ(names.count(name), 0u) << name;
  for (const char* name : {"LC_MESSAGES", "GLIBC_TUNABLES", windowPidVariable})
    EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
}  // namespace korvane
