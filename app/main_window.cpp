#include "app/main_window.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "app/about_box.h"
#include "app/canvas_handlers.h"
#include "app/graph_commands.h"
#include "app/icon.h"
#include "app/map_image.h"
#include "app/optimize_commands.h"
#include "app/report_windows.h"
#include "app/window_layout.h"
#include "engine/objectives.h"

namespace korvane {
namespace {

struct ToolControls {
  wxPanel* panel;
  wxSlider* gainSlider;
  wxStaticText* enemyApText;
  wxStaticText* friendlyApText;
  wxStaticText* ratioText;
  wxStaticText* fieldText;
  wxStaticText* linkText;
  wxButton* optimizeButton;
  wxButton* resetButton;
  wxSpinCtrl* iterationSpin;
  wxChoice* objectiveChoice;
};

wxFrame* createFrame() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Korvane: Ingress Link Optimizer",
                            wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
  frame->Show();
  frame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  return frame;
}

wxScrolledWindow* createCanvas(wxFrame* frame) {
  // No wxFULL_REPAINT_ON_RESIZE: a resize repaints only the uncovered part.
  auto* canvas = new wxScrolledWindow(frame, wxID_ANY);
  canvas->SetScrollRate(10, 10);
  canvas->SetBackgroundColour(wxColour(255, 255, 255));
  return canvas;
}

// Appends with an empty help string and returns the item, so that a help
// string can be given afterwards.
wxMenuItem* appendItem(wxMenu* menu, int id, const wxString& label) {
  return menu->Append(id, label, wxEmptyString, wxITEM_NORMAL);
}

wxMenu* createFileMenu() {
  auto* menu = new wxMenu();
  appendItem(menu, menu_id::OpenImage, "&Open Image...");
  appendItem(menu, menu_id::LoadGraph, "&Load Graph...");
  appendItem(menu, menu_id::SaveGraph, "&Save Graph...");
  appendItem(menu, menu_id::Close, "&Close");
  menu->AppendSeparator();
  appendItem(menu, wxID_EXIT, "&Quit\tCtrl+Q")->SetHelp("Quit");
  return menu;
}

wxMenu* createViewMenu() {
  auto* menu = new wxMenu();
  appendItem(menu, menu_id::PortalRanking, "Portal Ranking...");
  appendItem(menu, menu_id::PortalLinks, "Links...");
  return menu;
}

wxMenu* createHelpMenu() {
  auto* menu = new wxMenu();
  appendItem(menu, wxID_ABOUT, "&About...")->SetHelp("About Korvane");
  return menu;
}

// The result texts start as spaces: the layout sizes them by these.
wxStaticText* createResultText(wxPanel* panel, int width) {
  return new wxStaticText(panel, wxID_ANY, wxString(' ', width));
}

wxChoice* createObjectiveChoice(wxPanel* panel) {
  wxArrayString labels;
  for (const ObjectiveEntry& entry : objectiveTable()) labels.Add(entry.label);
  auto* choice = new wxChoice(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, labels, 0);
  choice->SetSelection(0);  // agrees with choiceVar's start value
  return choice;
}

// The controls in their order of creation.
ToolControls createToolControls(wxFrame* frame) {
  ToolControls c{};
  c.panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        wxTAB_TRAVERSAL | wxCLIP_CHILDREN);

  c.gainSlider = new wxSlider(c.panel, wxID_ANY, 0, 0, 100, wxDefaultPosition, wxDefaultSize,
                              wxSL_HORIZONTAL | wxSL_LABELS);
  c.gainSlider->SetValue(2);
  c.gainSlider->SetToolTip("If there is a choice, how important are fields?");

  c.enemyApText = createResultText(c.panel, 6);
  c.friendlyApText = createResultText(c.panel, 6);
  c.ratioText = createResultText(c.panel, 5);
  c.fieldText = createResultText(c.panel, 3);
  c.linkText = createResultText(c.panel, 3);

  c.optimizeButton = new wxButton(c.panel, wxID_ANY, "Optimize!", wxDefaultPosition,
                                  wxDefaultSize, 0);
  c.optimizeButton->Enable(false);  // nothing to optimize before a portal exists
  c.resetButton = new wxButton(c.panel, wxID_ANY, "Reset", wxDefaultPosition, wxDefaultSize, 0);

  c.iterationSpin = new wxSpinCtrl(c.panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxSP_ARROW_KEYS, 100, 5000, 100);
  c.iterationSpin->SetValue(500);
  c.iterationSpin->SetToolTip(
      "More iterations has a better chance of finding an optimal configuration");

  c.objectiveChoice = createObjectiveChoice(c.panel);
  return c;
}

DataDict buildRegistry(const ToolControls& c) {
  return DataDict{
      {{ButtonKey(ButtonName::OptButton), c.optimizeButton},
       {ButtonKey(ButtonName::ResetButton), c.resetButton}},
      {{TextKey(TextName::EAPText), c.enemyApText},
       {TextKey(TextName::FAPText), c.friendlyApText},
       {TextKey(TextName::RatioText), c.ratioText},
       {TextKey(TextName::FieldText), c.fieldText},
       {TextKey(TextName::LinkText), c.linkText}},
      {{ControlKey(ControlName::GainSlider), c.gainSlider}},
      {{SpinKey(SpinName::IterationSpin), c.iterationSpin}},
  };
}

// --- layout -------------------------------------------------------------------

// Two cells side by side; with a growing second cell it takes the rest of the row.
wxFlexGridSizer* pair(wxWindow* first, int firstFlags, wxWindow* second, int secondFlags,
                      bool secondGrows) {
  auto* grid = new wxFlexGridSizer(1, 2, 0, 2);
  if (secondGrows) grid->AddGrowableCol(1);
  grid->Add(first, itemProportion, firstFlags, itemBorder);
  grid->Add(second, itemProportion, secondFlags, itemBorder);
  return grid;
}

// A label beside a result text that takes the rest of the row.
wxFlexGridSizer* resultPair(wxWindow* label, wxStaticText* result) {
  return pair(label, 0, result, wxEXPAND | wxFIXED_MINSIZE, true);
}

// The Tools panel's column; its labels are created here.
void installToolsLayout(const ToolControls& c) {
  wxPanel* panel = c.panel;
  const auto label = [panel](const char* text) {
    return new wxStaticText(panel, wxID_ANY, text);
  };

  auto* column = new wxFlexGridSizer(12, 1, 5, 0);
  const auto addRow = [column](auto* item, int flags) {
    column->Add(item, itemProportion, flags, itemBorder);
  };
  addRow(label("Optimization Function:"), 0);
  addRow(c.objectiveChoice, wxEXPAND);
  addRow(pair(label("Iterations: "), 0, c.iterationSpin, 0, false), 0);
  addRow(pair(c.optimizeButton, wxFIXED_MINSIZE, c.resetButton, wxFIXED_MINSIZE, false), 0);
  addRow(label("Field Gain (%):"), 0);
  addRow(c.gainSlider, wxEXPAND);
  addRow(resultPair(label("Enemy AP: "), c.enemyApText), wxEXPAND);
  addRow(resultPair(label("Friendly AP: "), c.friendlyApText), wxEXPAND);
  addRow(label("Ratio (lower is better):"), 0);
  addRow(c.ratioText, wxEXPAND | wxFIXED_MINSIZE);
  addRow(resultPair(label("Fields: "), c.fieldText), wxEXPAND);
  addRow(resultPair(label("Links: "), c.linkText), wxEXPAND);

  // Without wxEXPAND the column keeps its minimum size at the panel's top left.
  installLayout(panel, singleCellGrid(column, 0));
}

// The GTK 3 box tells its sizer of no side border, so the panel, a sibling
// laid over the box, would hide the box's frame line and run into the
// window's edge. The box keeps the 5-pixel inset on the sides and the bottom
// that box sizers give elsewhere.
class ToolsBox final : public wxStaticBox {
 public:
  using wxStaticBox::wxStaticBox;

  void GetBordersForSizer(int* borderTop, int* borderOther) const override {
    wxStaticBox::GetBordersForSizer(borderTop, borderOther);
    *borderOther = std::max(*borderOther, FromDIP(5));
  }
};

// The canvas takes all the room that the Tools group does not need.
void installFrameLayout(wxFrame* frame, wxScrolledWindow* canvas, wxPanel* toolsPanel) {
  auto* toolsGroup = new wxStaticBoxSizer(new ToolsBox(frame, wxID_ANY, "Tools"), wxVERTICAL);
  toolsGroup->Add(toolsPanel, itemProportion, wxTOP, itemBorder);

  auto* mainRow = new wxFlexGridSizer(1, 2, 0, 5);
  mainRow->AddGrowableRow(0);
  mainRow->AddGrowableCol(0);
  mainRow->Add(canvas, itemProportion, wxEXPAND, itemBorder);
  mainRow->Add(toolsGroup, itemProportion, wxEXPAND, itemBorder);

  installTopLevelLayout(frame, singleCellGrid(mainRow, wxEXPAND));
}

wxMenuBar* createMenuBar(wxMenu* file, wxMenu* view, wxMenu* help) {
  auto* bar = new wxMenuBar();
  bar->Append(file, "&File");
  bar->Append(view, "&View");
  bar->Append(help, "&Help");
  return bar;
}

// --- event wiring ---------------------------------------------------------------
// Each handler is bound to its source with exactly the cells and widgets it
// is given; the lambdas keep the shared state alive as long as the widgets.

void bindToolHandlers(const MainWindow& w) {
  const std::shared_ptr<AppState> state = w.state;
  wxScrolledWindow* const canvas = w.canvas;
  const DataDict& dict = w.dict;
  wxChoice* const choice = w.objectiveChoice;
  wxButton* const optimizeButton = getButton(ButtonName::OptButton, dict);
  wxButton* const resetButton = getButton(ButtonName::ResetButton, dict);
  optimizeButton->Bind(wxEVT_BUTTON, [state, canvas, dict](wxCommandEvent&) {
    runOptimizer(canvas, state->graphVar, state->choiceVar, dict);
  });
  resetButton->Bind(wxEVT_BUTTON, [state, canvas, dict](wxCommandEvent&) {
    resetGraph(canvas, state->graphVar, dict);
  });
  choice->Bind(wxEVT_CHOICE,
               [state, choice](wxCommandEvent&) { selectObjective(state->choiceVar, choice); });
}

void bindMenuHandlers(const MainWindow& w) {
  wxFrame* const frame = w.frame;
  wxScrolledWindow* const canvas = w.canvas;
  // A forced close: there is no close handler to ask anything.
  frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { frame->Close(true); }, wxID_EXIT);
  bindOpenImage(w, menu_id::OpenImage);
  frame->Bind(
      wxEVT_MENU,
      [frame, canvas, state = w.state, dict = w.dict](wxCommandEvent&) {
        openGraph(frame, canvas, state->graphVar, dict);
      },
      menu_id::LoadGraph);
  frame->Bind(
      wxEVT_MENU, [frame, state = w.state](wxCommandEvent&) { saveGraph(frame, state->graphVar); },
      menu_id::SaveGraph);
  frame->Bind(wxEVT_MENU, [canvas](wxCommandEvent&) { canvas->Refresh(false); }, menu_id::Close);
  frame->Bind(
      wxEVT_MENU, [state = w.state](wxCommandEvent&) { showPortalRanking(state->graphVar); },
      menu_id::PortalRanking);
  frame->Bind(
      wxEVT_MENU, [state = w.state](wxCommandEvent&) { showPortalLinks(state->graphVar); },
      menu_id::PortalLinks);
  frame->Bind(wxEVT_MENU, [frame](wxCommandEvent&) { showAbout(frame); }, wxID_ABOUT);
}

}  // namespace

void selectObjective(Var<int>& choiceVar, const wxChoice* choice) {
  choiceToVar(choiceVar, choice);
}

MainWindow guiMain() {
  MainWindow w;
  w.frame = createFrame();

  applyIcon(w.frame);

  w.state = std::make_shared<AppState>();
  w.canvas = createCanvas(w.frame);

  wxMenu* const fileMenu = createFileMenu();
  wxMenu* const viewMenu = createViewMenu();
  wxMenu* const helpMenu = createHelpMenu();
  const wxString statusText = "Open a portal map image to begin";

  const ToolControls tools = createToolControls(w.frame);
  w.objectiveChoice = tools.objectiveChoice;
  w.dict = buildRegistry(tools);

  bindCanvasHandlers(w);
  bindToolHandlers(w);

  installToolsLayout(tools);
  installFrameLayout(w.frame, w.canvas, tools.panel);
  w.status = w.frame->CreateStatusBar(1);
  w.status->SetStatusText(statusText);
  w.frame->SetMenuBar(createMenuBar(fileMenu, viewMenu, helpMenu));
  w.frame->SetSize(800, 600);
  bindMenuHandlers(w);
  return w;
}

}  // namespace korvane
