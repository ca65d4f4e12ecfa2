/*
 * Exercises saveGraph and openGraph on a real frame holding a repaint-counting canvas and a
 * disabled "Optimize!" button, while AnsweringDialogs records each file request and message box
 * and answers file requests from a queue. A test queues a path with answer, runs a command, and
 * then checks the file bytes, the recorded requests and messages, and the shared graphVar. With no
 * answer queued a command acts as cancelled. Every failed or cancelled command must leave graphVar
 * equal to original, the button disabled and no repaint asked. A successful load replaces the
 * graph, enables the button and asks for one repaint.
 */
#include "app/graph_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>

#include "files/codec/graph_writer.h"
#include "gui/answering_dialogs.h"
#include "gui/visible_message.h"
#include "tests/files/file_bytes.h"
#include "tests/files/locale_scope.h"
#include "tests/files/pipe_unblocker.h"
#include "tests/files/random_graphs.h"
#include "tests/fuzz/graph_round_trip.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

// A canvas that counts the repaints asked of it.
class RecordingCanvas : public wxScrolledWindow {
 public:
  explicit RecordingCanvas(wxWindow* parent) : wxScrolledWindow(parent) {}
  // Stores the eraseBackground argument of each call, so a test can check both how many repaints a
  // command asked for and whether it asked to erase, then forwards the call so the window still
  // repaints.
  void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override {
    refreshes.push_back(eraseBackground);
    wxScrolledWindow::Refresh(eraseBackground, rect);
  }
  // One entry per Refresh call, in call order. Empty means the command asked for no repaint at
  // all.
  std::vector<bool> refreshes;
};

using testing::bytesOf;
using testing::writeBytes;

// Each test gets a fresh frame, canvas, button, graph and scratch directory. The dialogs member is
// built before any of them and destroyed after TearDown.
class GraphCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The canvas and button are children of this frame, so the single Destroy in TearDown frees
    // all three.
    frame = new wxFrame(nullptr, wxID_ANY, "test");
    canvas = new RecordingCanvas(frame);
    optButton = new wxButton(frame, wxID_ANY, "Optimize!");
    // Disabled at the start, so a successful load shows up as the button becoming enabled, and a
    // failed one as it staying disabled.
    optButton->Disable();
    // openGraph reaches the button only through this dictionary, under the OptButton key.
    dict.buttonDict = {{ButtonKey(ButtonName::OptButton), optButton}};
    // A random number in the name keeps separate runs from sharing or reusing one directory.
    dir = fs::temp_directory_path() / ("korvane-gui-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    frame->Destroy();
    // Some tests leave the directory without write permission. Write permission is added back
    // first, since remove_all cannot delete entries from a directory that lacks it.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }

  // Each command's file dialog takes one queued answer. Queue two for a save followed by a load.
  void answer(const fs::path& file) { dialogs.fileAnswers.push_back(wxString(file.string())); }

  // The state a failed or cancelled command must leave.
  void expectUnchanged() {
    EXPECT_TRUE(identicalGraphs(graphVar.get(), original));
    EXPECT_FALSE(optButton->IsEnabled());
    EXPECT_TRUE(canvas->refreshes.empty());
  }

  testing::AnsweringDialogs dialogs;
  wxFrame* frame = nullptr;
  RecordingCanvas* canvas = nullptr;
  wxButton* optButton = nullptr;
  DataDict dict;
  // Three portals and one link from portal 1 to portal 2. graphVar starts as a copy, and
  // expectUnchanged compares against this value.
  const PortalGraph original = insertLinks(
      insertPortals(emptyGraph(), {{"A", {12, 7.5f}}, {"B", {100, 20}}, {"C", {1, 2}}}), {{1, 2}});
  Var<PortalGraph> graphVar{original};
  fs::path dir;
};

TEST_F(GraphCommands, SaveWritesTheGraphFileAndChangesNothingElse) {
  const fs::path file = dir / "plan.gph";
  // 500 bytes is more than the graph's text. A save that wrote in place without truncating would
  // leave trailing 'x's, so bytesOf would differ.
  writeBytes(file, std::string(500, 'x'));  // replaced entirely, not overwritten in place
  answer(file);
  saveGraph(frame, graphVar);
  EXPECT_EQ(bytesOf(file), graphToDot(original));
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].message, "Save graph");
  EXPECT_EQ(dialogs.fileRequests[0].wildcard, "Graph files (*.gph)|*.gph");
  EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  EXPECT_TRUE(dialogs.messages.empty());
  expectUnchanged();
}

TEST_F(GraphCommands, SaveCancelledWritesNothing) {
  saveGraph(frame, graphVar);
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  // The directory being empty also shows that no temporary file was created and left behind.
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(dialogs.messages.empty());
  expectUnchanged();
}

// Each failing save says which file and why, and leaves whatever was at the
// path, and the directory, as it was.
TEST_F(GraphCommands, FailedSaveLeavesTheOldFileIntact) {
  const fs::path existing = dir / "old.gph";
  const std::string oldBytes = "digraph PortalLinks {\nN1[label=\"old\", pos=\"(1,2)\"]\n}\n";
  writeBytes(existing, oldBytes);
  const fs::path readOnly = dir / "read-only.gph";
  writeBytes(readOnly, oldBytes);
  // Only read bits are set, so the owner cannot open the file for writing.
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(::mkfifo((dir / "pipe.gph").c_str(), 0666), 0);
  fs::create_directory(dir / "sub");
  struct Case {
    fs::path path;
    std::string reason;
  };
  // Each case is a path and the reason the message must give. A missing parent, a parent that is a
  // regular file, a directory, a read-only file and a named pipe each get their own wording.
  const std::vector<Case> cases = {
      {dir / "missing" / "plan.gph", "cannot create a file in " + (dir / "missing").string() +
                                         ": No such file or directory."},
      {existing / "plan.gph", "cannot create a file in " + existing.string() + ": Not a directory."},
      {dir / "sub", "it is a directory, not a regular file."},
      {readOnly, "the file is read-only."},
      {dir / "pipe.gph", "it is a named pipe, not a regular file."},
  };
  for (const Case& c : cases) {
    dialogs.messages.clear();
    answer(c.path);
    saveGraph(frame, graphVar);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.path;
    EXPECT_EQ(dialogs.messages[0].message,
              "Cannot save the graph file \"" + c.path.string() + "\":\n" + c.reason);
    EXPECT_EQ(dialogs.messages[0].caption, "Save Graph");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxICON_ERROR);
  }
  EXPECT_EQ(bytesOf(existing), oldBytes);
  EXPECT_EQ(bytesOf(readOnly), oldBytes);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.gph"));
  EXPECT_TRUE(fs::is_empty(dir / "sub"));
  // The four entries are old.gph, read-only.gph, pipe.gph and sub, so no failed save left a
  // temporary or partial file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);
  expectUnchanged();
}

// The folder takes no new file, but the file itself may be written.
TEST_F(GraphCommands, SaveIntoReadOnlyDirectoryWritesTheFileInPlace) {
  const fs::path file = dir / "plan.gph";
  writeBytes(file, "old bytes");
  struct stat before {}, after {};
  ::stat(file.c_str(), &before);
  // Owner read and execute only: no new entry can be created in the directory, but the existing
  // file stays writable.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  answer(file);
  saveGraph(frame, graphVar);
  EXPECT_EQ(bytesOf(file), graphToDot(original));
  ::stat(file.c_str(), &after);
  // The same inode shows the file was rewritten in place, not replaced by a new file renamed over
  // it.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(dialogs.messages.empty());
  // Still one entry: nothing else was created beside plan.gph.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A write that stops half-way, as on a full disk: the file size limit makes
// the write fail after a few bytes.
TEST_F(GraphCommands, SaveFailingHalfWayLeavesTheOldFile) {
  const fs::path file = dir / "plan.gph";
  const std::string oldBytes(20, 'o');
  writeBytes(file, oldBytes);
  answer(file);
  {
    // The limit lasts only for this block, so the old 20 bytes fit under it, the new text is cut
    // off after 30, and the checks below read the file without it.
    const testing::FileSizeLimit limit(30);
    saveGraph(frame, graphVar);
  }
  EXPECT_EQ(bytesOf(file), oldBytes);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].message, "Cannot save the graph file \"" + file.string() +
                                             "\":\ncannot write the file: File too large.");
  // No partial or temporary file is left beside the old one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(GraphCommands, NamesAreWrittenInTheLocalesCharacterSet) {
  // The name holds one two-byte UTF-8 character, which an ASCII locale cannot represent.
  const PortalGraph graph = insertPortals(emptyGraph(), {{"Caf\xC3\xA9", {1, 2}}});
  const Var<PortalGraph> cell{graph};
  const fs::path file = dir / "plan.gph";
  {
    testing::LocaleScope utf8("C.UTF-8");
    if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
    answer(file);
    saveGraph(frame, cell);
    EXPECT_EQ(bytesOf(file), graphToDot(graph));
    EXPECT_TRUE(dialogs.messages.empty());
  }
  {
    // ASCII cannot hold the name: the old file stays.
    testing::LocaleScope ascii("C");
    answer(file);
    saveGraph(frame, cell);
    // The file still holds what the UTF-8 save in the first block wrote. The failed ASCII save did
    // not touch it.
    EXPECT_EQ(bytesOf(file), graphToDot(graph));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].message,
              wxString::FromUTF8("Cannot save the graph file \"" + file.string() +
                                 "\":\nthe name of portal 1, \"Caf\xC3\xA9\", cannot be written in "
                                 "the locale's character set (ASCII)."));
  }
}

TEST_F(GraphCommands, LoadReplacesTheGraphEnablesOptimizeAndRepaints) {
  testing::LocaleScope utf8("C.UTF-8");
  const fs::path file = dir / "loaded.gph";
  writeBytes(file, "digraph PortalLinks {\nN1[label=\"Caf\xC3\xA9\", pos=\"(5.0,6.0)\"]\n"
                   "N2[label=\"B\", pos=\"(7.0,8.0)\"]\nN2 -> N1\n}\n");
  answer(file);
  openGraph(frame, canvas, graphVar, dict);
  const auto nodes = labelledNodes(graphVar.get());
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].second.name, "Caf\xC3\xA9");
  // The file's "N2 -> N1" edge is read as a link from portal 2 to portal 1.
  EXPECT_EQ(storedLinks(graphVar.get()), (std::vector<Link>{{2, 1}}));
  EXPECT_TRUE(optButton->IsEnabled());
  // Exactly one repaint, asked without erasing the background.
  EXPECT_EQ(canvas->refreshes, std::vector<bool>{false});
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].message, "Open graph");
  EXPECT_EQ(dialogs.fileRequests[0].wildcard, "Graph files (*.gph)|*.gph");
  EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_OPEN | wxFD_CHANGE_DIR);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(GraphCommands, LoadingTheEmptyGraphEnablesOptimize) {
  const fs::path file = dir / "empty.gph";
  writeBytes(file, "digraph PortalLinks {\n}\n");
  answer(file);
  openGraph(frame, canvas, graphVar, dict);
  EXPECT_TRUE(isEmptyGraph(graphVar.get()));
  EXPECT_TRUE(optButton->IsEnabled());
  // Even a graph with no portals enables Optimize and asks for one repaint.
  EXPECT_EQ(canvas->refreshes.size(), 1u);
}

TEST_F(GraphCommands, LoadCancelledChangesNothing) {
  openGraph(frame, canvas, graphVar, dict);
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_TRUE(dialogs.messages.empty());
  expectUnchanged();
}

TEST_F(GraphCommands, FailedLoadChangesNothingAndSaysWhy) {
  testing::LocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string header = "digraph PortalLinks {\n";
  const std::string three = "N1[label=\"a\", pos=\"(1,1)\"]\nN2[label=\"b\", pos=\"(2,2)\"]\n"
                            "N3[label=\"c\", pos=\"(3,3)\"]\n";
  fs::create_directory(dir / "folder.gph");
  struct Case {
    std::string name;
    // With no bytes, nothing is written, so the path is absent, or is the directory made above for
    // folder.gph.
    std::optional<std::string> bytes;  // none: no such file
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"absent.gph", std::nullopt, "cannot open the file: No such file or directory."},
      {"folder.gph", std::nullopt, "it is a directory, not a regular file."},
      {"latin1.gph", header + three + "N4[label=\"Caf\xE9\", pos=\"(4,4)\"]\n",
       "line 5: the text is not valid in the locale's character set (UTF-8)."},
      {"nul.gph", header + std::string("N1[label=\"a\0b\", pos=\"(1,1)\"]\n", 30),
       "line 2: the line holds a NUL byte."},
      {"absent-portal.gph", header + three + "N1 -> N2\nN5 -> N1\n}\n",
       "line 6: the edge names portal 5, but the file holds 3 portals."},
      {"bad-position.gph", header + "N1[label=\"a\", pos=\"(12.,7.5)\"]\n",
       "line 2: the position \"(12.,7.5)\" cannot be read."},
      {"semicolon.gph", header + three + "N1 -> N2;\n",
       "line 5: cannot read a portal number from the edge's target \"N2;\"."},
      {"open-quote.gph", header + three + "N4[label=\"d\", pos=\"(4,4)]\n",
       "line 5: the value after equals sign 2 has no closing double quote."},
      {"no-position.gph", header + "N1[label=\"a\"]\n",
       "line 2: the node line has the label \"a\" and no position."},
  };
  for (const Case& c : cases) {
    const fs::path file = dir / c.name;
    if (c.bytes) writeBytes(file, *c.bytes);
    dialogs.messages.clear();
    answer(file);
    openGraph(frame, canvas, graphVar, dict);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].message,
              "Cannot load the graph file \"" + file.string() + "\":\n" + c.reason);
    EXPECT_EQ(dialogs.messages[0].caption, "Load Graph");
    EXPECT_EQ(dialogs.messages[0].style, wxOK | wxICON_ERROR);
    // Checked after every case, so each failing load in turn leaves the original graph, button and
    // canvas as they were.
    expectUnchanged();
  }
}

// Opening a named pipe would wait for a writer, with the window frozen.
TEST_F(GraphCommands, LoadingANamedPipeSaysSoAtOnce) {
  const fs::path pipe = dir / "pipe.gph";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const testing::PipeUnblocker unblocker(pipe.string(), std::chrono::seconds(2));
  answer(pipe);
  openGraph(frame, canvas, graphVar, dict);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].message, "Cannot load the graph file \"" + pipe.string() +
                                             "\":\nit is a named pipe, not a regular file.");
  expectUnchanged();
}

// Messages quote file names and pieces of files: bytes in them that are no
// valid UTF-8 show as "\xHH" instead of making the message box empty.
TEST_F(GraphCommands, MessagesShowBytesThatAreNoValidText) {
  using namespace std::string_literals;
  testing::LocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  const std::string d = dir.string();
  const std::string header = "digraph PortalLinks {\n";
  enum class Command { load, save };
  struct Case {
    Command command;
    std::string path;
    std::optional<std::string> bytes;  // none: no such file
    std::string shownStart;            // the whole message, or where the reader's own text starts
    PortalGraph saved = emptyGraph();
  };
  // A name that starts with half a character, as a reader that skips one
  // byte after "label=" gives it.
  const PortalGraph halfCharacter = insertPortals(emptyGraph(), {{"\xA9", {1, 2}}});
  const std::vector<Case> cases = {
      {Command::load, d + "/bad\xA9.gph", std::nullopt,
       "Cannot load the graph file \"" + d +
           "/bad\\xA9.gph\":\ncannot open the file: No such file or directory."},
      {Command::load, d + "/split.gph", header + "N1[label=\"A\", pos=\xC3\xA9(1.0,2.0)\"]\n}\n",
       "Cannot load the graph file \"" + d + "/split.gph\":\nline 2: "},
      {Command::load, d + "/nul\xE9.gph", header + "N1[label=\"\0\", pos=\"(1,2)\"]\n"s,
       "Cannot load the graph file \"" + d + "/nul\\xE9.gph\":\nline 2: the line holds a NUL byte."},
      {Command::save, d + "/missing\xA9/plan.gph", std::nullopt,
       "Cannot save the graph file \"" + d + "/missing\\xA9/plan.gph\":\ncannot create a file in " +
           d + "/missing\\xA9: No such file or directory."},
      {Command::save, d + "/plan.gph", std::nullopt,
       "Cannot save the graph file \"" + d + "/plan.gph\":\nthe name of portal 1, \"\\xA9\", cannot be "
       "written in the locale's character set (UTF-8).", halfCharacter},
  };
  for (const Case& c : cases) {
    if (c.bytes) writeBytes(c.path, *c.bytes);
    dialogs.messages.clear();
    dialogs.fileAnswers.push_back(testing::dialogPath(c.path));
    if (c.command == Command::load)
      openGraph(frame, canvas, graphVar, dict);
    else
      saveGraph(frame, Var<PortalGraph>(c.saved));
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.shownStart;
    const wxString& message = dialogs.messages[0].message;
    EXPECT_TRUE(testing::showsEveryCharacter(message));
    EXPECT_TRUE(message.utf8_string().starts_with(c.shownStart))
        << message.utf8_string() << "\ndoes not start with\n" << c.shownStart;
  }
  // Checked once after the loop. Every load above fails and no save touches graphVar, so it must
  // still equal original.
  expectUnchanged();
}

TEST_F(GraphCommands, NonAsciiFileDoesNotLoadInAnAsciiLocale) {
  testing::LocaleScope ascii("C");
  const fs::path file = dir / "cafe.gph";
  writeBytes(file, "N1[label=\"Caf\xC3\xA9\", pos=\"(1,1)\"]\n");
  answer(file);
  openGraph(frame, canvas, graphVar, dict);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_NE(dialogs.messages[0].message.Find("line 1: the text is not valid in the locale's "
                                             "character set (ASCII)."),
            wxNOT_FOUND);
  expectUnchanged();
}

TEST_F(GraphCommands, SavedGraphsLoadBackTheSame) {
  testing::LocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  // A fixed seed gives the same twenty graphs on every run, so a failure can be repeated.
  std::mt19937 random(17);
  for (int i = 0; i < 20; ++i) {
    const Var<PortalGraph> saved{testing::randomGraph(random, 8)};
    const fs::path file = dir / ("graph" + std::to_string(i) + ".gph");
    answer(file);
    saveGraph(frame, saved);
    // A second answer, because the save and the open each take one from the queue.
    answer(file);
    openGraph(frame, canvas, graphVar, dict);
    // messages[0] is only streamed when the assertion fails, that is, when a message exists.
    ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].message;
    // graphDifference gives nullopt when the two graphs match, and otherwise a description of what
    // differs.
    EXPECT_EQ(testing::graphDifference(saved.get(), graphVar.get()), std::nullopt);
  }
}

}  // namespace
}  // namespace korvane
