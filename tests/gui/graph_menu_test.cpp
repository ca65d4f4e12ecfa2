// "&Load Graph..." and "&Save Graph..." reach their handlers from the main
// window's menu with the window's own graph, canvas and "Optimize!" button.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <wx/filedlg.h>
#include <wx/image.h>

#include "files/codec/graph_writer.h"
#include "gui/answering_dialogs.h"
#include "gui/gui_fixture.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

// Each test gets a scratch file path and scripted dialogs. The test queues an answer in
// fileAnswers before choosing a menu item, and reads back the requests the window made from
// fileRequests.
class GraphMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The random suffix keeps test runs from sharing a file. The path is only reserved here: the
    // save handler or the test itself creates the file.
    file = fs::temp_directory_path() / ("korvane-menu-" + std::to_string(std::random_device{}()) + ".gph");
  }
  void TearDown() override {
    // std::filesystem::remove returns false without throwing when the file was never written, so
    // every test can end the same way.
    fs::remove(file);
    MainWindowTest::TearDown();
  }
  AnsweringDialogs dialogs;
  fs::path file;
};

TEST_F(GraphMenuTest, SaveThenLoadThroughTheMenu) {
  // The fractional 7.5 shows whether positions keep their fraction through the file and back.
  placePortals(window, {{"A", {12, 7.5f}}, {"B", {100, 20}}});
  // The graph also holds a link, so the saved text covers links as well as nodes.
  state().graphVar.set(insertLink(state().graphVar.get(), {1, 2}));
  // The file must hold exactly the text that graphToDot makes of the graph as it was when saved.
  const std::string saved = graphToDot(state().graphVar.get());

  dialogs.fileAnswers.push_back(wxString(file.string()));
  chooseMenuItem(frame, 6002);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  // The save dialog must ask before overwriting a file and must move the working directory to the
  // chosen folder.
  EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  std::stringstream bytes;
  // The file is read in binary, so line endings are compared byte for byte.
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(bytes.str(), saved);

  // Emptying the graph and disabling "Optimize!" makes the load's effects visible: the graph must
  // come back and the button must be enabled again.
  state().graphVar.set(emptyGraph());
  button(ButtonName::OptButton)->Disable();
  dialogs.fileAnswers.push_back(wxString(file.string()));
  chooseMenuItem(frame, 6001);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[1].message, "Open graph");
  EXPECT_EQ(graphToDot(state().graphVar.get()), saved);
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());
  // No message means the load reported no error.
  EXPECT_TRUE(dialogs.messages.empty());
}

// A load replaces the graph only: the map image and the figures of the last
// "Optimize!" stay as they were.
TEST_F(GraphMenuTest, LoadKeepsTheMapImageAndTheResultTexts) {
  placePortals(window, {{"A", {10, 10}}, {"B", {90, 10}}, {"C", {50, 80}}});
  pressButton(button(ButtonName::OptButton));
  // The map is set after "Optimize!", so the only thing the load can change is imageVar itself.
  const wxBitmap map(wxImage(120, 100));
  state().imageVar.set(map);
  const TextName figures[] = {TextName::EAPText, TextName::FAPText, TextName::RatioText,
                              TextName::LinkText, TextName::FieldText};
  std::vector<wxString> before;
  for (const TextName name : figures) before.push_back(text(name)->GetLabel());
  ASSERT_NE(before[0], "") << "Optimize! should have shown its figures";

  // A hand-written file of a single node, unlike the three-node graph in memory, so the
  // replacement shows in the node count.
  std::ofstream(file, std::ios::binary) << "digraph PortalLinks {\nN1[label=\"Z\", pos=\"(1.0,2.0)\"]\n}\n";
  dialogs.fileAnswers.push_back(wxString(file.string()));
  chooseMenuItem(frame, 6001);
  ASSERT_TRUE(dialogs.messages.empty());
  ASSERT_EQ(labelledNodes(state().graphVar.get()).size(), 1u);

  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(text(figures[i])->GetLabel(), before[i]);
  ASSERT_TRUE(state().imageVar.get().has_value());
  // IsSameAs compares the shared bitmap data, so this checks for the very bitmap that was set, not
  // just equal pixels.
  EXPECT_TRUE(state().imageVar.get()->IsSameAs(map));
}

}  // namespace
}  // namespace korvane::testing
