// "&Load Graph..." and "&Save Graph..." reach their handlers from the main
// window's menu with the window's own graph, canvas and "Optimize!" button.

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <wx/filedlg.h>

#include "files/codec/graph_writer.h"
#include "gui/answering_dialogs.h"
#include "gui/gui_fixture.h"

namespace korvane::testing {
namespace {

namespace fs = std::filesystem;

class GraphMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    file = fs::temp_directory_path() / ("korvane-menu-" + std::to_string(std::random_device{}()) + ".gph");
  }
  void TearDown() override {
    fs::remove(file);
    MainWindowTest::TearDown();
  }
  AnsweringDialogs dialogs;
  fs::path file;
};

TEST_F(GraphMenuTest, SaveThenLoadThroughTheMenu) {
  placePortals(window, {{"A", {12, 7.5f}}, {"B", {100, 20}}});
  state().graphVar.set(insertLink(state().graphVar.get(), {1, 2}));
  const std::string saved = graphToDot(state().graphVar.get());

  dialogs.fileAnswers.push_back(wxString(file.string()));
  chooseMenuItem(frame, 6002);
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(dialogs.fileRequests[0].style, wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  std::stringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(bytes.str(), saved);

  state().graphVar.set(emptyGraph());
  button(ButtonName::OptButton)->Disable();
  dialogs.fileAnswers.push_back(wxString(file.string()));
  chooseMenuItem(frame, 6001);
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[1].message, "Open graph");
  EXPECT_EQ(graphToDot(state().graphVar.get()), saved);
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());
  EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace korvane::testing
