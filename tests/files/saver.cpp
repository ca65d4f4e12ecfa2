/*
 * Runs a file save in a forked child that has taken on a test user's ids, and carries what the
 * save did back to the parent over a pipe as lines of text. saveAs points the interposed-call
 * hooks at a result inside the child, encodes that result and writes it to the pipe. The parent
 * reads the pipe to its end and decodes it. killSave instead sets a stop flag so that the child
 * stops itself, then kills it there.
 */
#include "tests/files/saver.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <variant>

#include <gtest/gtest.h>

#include "files/posix_io.h"
#include "files/text_file.h"
#include "tests/files/interposed_calls.h"

namespace korvane::testing {
namespace {

// The groups are set first, then the group ids, then the user id, because once the user id is
// given up the process can no longer change its groups or group ids.
bool become(const Saver& saver) {
  if (saver.uid == ::geteuid()) return true;
  const gid_t groups[] = {saver.otherGroup};
  return ::setgroups(1, groups) == 0 && ::setresgid(saver.gid, saver.gid, saver.gid) == 0 &&
         ::setresuid(saver.uid, saver.uid, saver.uid) == 0;
}

// One line a fact: "reason ...", "temporary-modes <octal mode>", "call ...".
std::string encode(const SaveResult& result) {
  std::ostringstream out;
  if (result.reason) out << "reason " << *result.reason << "\n";
  if (result.temporaryModes) out << "temporary-modes " << std::oct << *result.temporaryModes << "\n";
  for (const std::string& call : result.calls) out << "call " << call << "\n";
  return out.str();
}

SaveResult decode(const std::string& text) {
  SaveResult result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Each line splits at its first space into a keyword and the rest; modes come back in octal to
    // match encode.
    const std::string word = line.substr(0, line.find(' '));
    const std::string rest = line.substr(word.size() + 1);
    if (word == "reason") result.reason = rest;
    if (word == "temporary-modes") result.temporaryModes = static_cast<mode_t>(std::stoul(rest, nullptr, 8));
    if (word == "call") result.calls.push_back(rest);
  }
  return result;
}

// A child process that becomes `saver` and runs `work`.
pid_t startAs(const Saver& saver, const std::function<void()>& work) {
  const pid_t child = ::fork();
  // The child never returns; _Exit ends it without running the parent's exit handlers or test
  // teardown.
  if (child != 0) return child;
  if (!become(saver)) std::_Exit(2);
  work();
  std::_Exit(0);
}

}  // namespace

Saver processSaver() {
  // For root the other group is gid 1; otherwise it is the effective gid again.
  return {::geteuid() == 0 ? "root" : "self", ::geteuid(), ::getegid(),
          ::geteuid() == 0 ? 1 : ::getegid()};
}

Saver unprivilegedSaver() {
  if (::geteuid() != 0) return processSaver();
  return {"user", 54321, 54321, 54323};
}

SaveResult saveAs(const Saver& saver, const std::filesystem::path& path, std::string_view bytes,
                  const std::function<void()>& setUp, const std::function<void()>& midway) {
  int channel[2];
  if (::pipe(channel) != 0) ADD_FAILURE() << "no pipe";
  // setUp runs before the hooks point at the result, so its calls are not logged, and the hooks
  // are cleared before the pipe write for the same reason.
  const pid_t child = startAs(saver, [&] {
    ::close(channel[0]);
    if (setUp) setUp();
    SaveResult result;
    loggedCalls = &result.calls;
    temporaryModes = &result.temporaryModes;
    if (const auto failure = replaceFileContents(path, bytes)) result.reason = failure->reason;
    loggedCalls = nullptr;
    temporaryModes = nullptr;
    writeAll(channel[1], encode(result));
  });
  ::close(channel[1]);
  int status = 0;
  // The result is short enough to wait in the pipe until it is read.
  const bool ended = midway && ::waitpid(child, &status, WUNTRACED) == child && !WIFSTOPPED(status);
  if (midway) {
    EXPECT_FALSE(ended) << "the save as " << saver.name << " never stopped midway";
    if (!ended) midway();
    ::kill(child, SIGCONT);
  }
  // This read ends only once every write end is closed, hence the parent's close above.
  const auto text = readToEnd(channel[0]);
  ::close(channel[0]);
  if (!ended) ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the save as " << saver.name << " ended with status " << status;
  const auto* read = std::get_if<std::string>(&text);
  EXPECT_TRUE(read) << "no word from the save as " << saver.name;
  return read ? decode(*read) : SaveResult{};
}

bool killSave(const Saver& saver, const std::filesystem::path& path, std::string_view bytes,
              KillPoint point) {
  // Once stopped at the chosen point, the child is killed and reaped; a save that finishes without
  // stopping makes this return false.
  const pid_t child = startAs(saver, [&] {
    stopInTemporaryWrite = point == KillPoint::whileWriting;
    stopAfterLink = point == KillPoint::onceNamed;
    replaceFileContents(path, bytes);
  });
  int status = 0;
  ::waitpid(child, &status, WUNTRACED);
  if (!WIFSTOPPED(status)) return false;
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return true;
}

}  // namespace korvane::testing
