/*
 * Builds two report windows from a copy of the graph taken at the call: a multi-line text of its
 * links, and a Rank and Name list of its portals in ranking order. Both follow the same steps. A
 * parentless frame is shown at once and given a panel, the content and an Ok button. These go in a
 * flex grid column laid out by layOutReport, and the button closes the frame. The contents are
 * filled once, so a later change to graphVar shows only in a newly opened window.
 */
#include "app/report_windows.h"

#include <cstddef>
#include <string>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/window_layout.h"
#include "engine/ranking.h"
#include "files/codec/portal_links_text.h"

namespace korvane {
namespace {

const char* const rankingExplanation =
    "This is a list of portals ranked by how important they are,\n"
    "either to protect if the portal is friendly, or to attack\n"
    "if it isn't.\n"
    "\n"
    "The most important portals are ranked the highest.";

// Names are held as UTF-8 whatever the locale: the naming dialog stores them
// so, and the graph file reader converts from the locale's character set.
wxString fromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

wxFrame* newReportFrame(const wxString& title) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                            wxDEFAULT_FRAME_STYLE);
  frame->Show();
  frame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  return frame;
}

wxPanel* newReportPanel(wxFrame* frame) {
  return new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
}

wxButton* newOkButton(wxPanel* panel) {
  return new wxButton(panel, wxID_ANY, "Ok", wxDefaultPosition, wxDefaultSize, 0);
}

// The column sits in the panel with a 10 pixel margin, the panel fills the
// frame; the panel gets its sizer before the frame does.
void layOutReport(wxFrame* frame, wxPanel* panel, wxFlexGridSizer* column) {
  installLayout(panel, singleCellGrid(column, wxALL | wxEXPAND));
  // The 400 x 300 is a client size; if the decorations are not known yet, installTopLevelLayout
  // applies it again once they are.
  installTopLevelLayout(frame, singleCellGrid(panel, wxEXPAND), wxSize(400, 300));
}

// No close handler of our own: the default one destroys the frame.
void closeOnClick(wxButton* button, wxFrame* frame) {
  // Close(true) forces the close, so no close handler can veto it; the lambda keeps only the frame
  // pointer, which is valid while the button, a child of that frame, exists.
  button->Bind(wxEVT_BUTTON, [frame](wxCommandEvent&) { frame->Close(true); });
}

}  // namespace

wxFrame* showPortalLinks(const Var<PortalGraph>& graphVar) {
  wxFrame* frame = newReportFrame("Portal Links");
  wxPanel* panel = newReportPanel(frame);
  auto* text = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_RICH);
  wxButton* ok = newOkButton(panel);

  // A copy, so the text reflects the graph as it was when the window opened.
  const PortalGraph graph = graphVar.get();
  text->Clear();
  text->WriteText(fromUtf8(portalLinksText(graph)));

  // Two rows in one column with a 5 pixel gap; only row 0 is growable, so extra height goes to the
  // text and the Ok button keeps its fitted height.
  auto* column = new wxFlexGridSizer(2, 1, 5, 0);
  column->AddGrowableRow(0);
  column->AddGrowableCol(0);
  column->Add(text, itemProportion, wxEXPAND, itemBorder);
  column->Add(ok, itemProportion, wxEXPAND | wxFIXED_MINSIZE, itemBorder);
  layOutReport(frame, panel, column);

  closeOnClick(ok, frame);
  return frame;
}

wxFrame* showPortalRanking(const Var<PortalGraph>& graphVar) {
  wxFrame* frame = newReportFrame("Portal Importance Ranking");
  wxPanel* panel = newReportPanel(frame);
  auto* list = new wxListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxCLIP_CHILDREN);
  list->InsertColumn(0, "Rank", wxLIST_FORMAT_CENTRE, 60);
  list->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, 320);
  wxButton* ok = newOkButton(panel);
  auto* explanation = new wxStaticText(panel, wxID_ANY, rankingExplanation, wxDefaultPosition,
                                       wxDefaultSize, 0);

  const PortalGraph graph = graphVar.get();
  list->DeleteAllItems();
  const std::vector<Portal> ranking = portalRanking(graph);
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    // Ranks start at 1: the first portal of the ranking shows "1". InsertItem returns the row it
    // made, and the name goes into column 1 of that row.
    const long row = list->InsertItem(static_cast<long>(i), wxString::Format("%zu", i + 1));
    list->SetItem(row, 1, fromUtf8(ranking[i].name));
  }

  // Three rows, and only row 1, the list, takes extra height; the explanation and the button keep
  // their fitted sizes.
  auto* column = new wxFlexGridSizer(3, 1, 5, 0);
  column->AddGrowableRow(1);
  column->AddGrowableCol(0);
  column->Add(explanation, itemProportion, wxEXPAND | wxFIXED_MINSIZE, itemBorder);
  column->Add(list, itemProportion, wxEXPAND, itemBorder);
  column->Add(ok, itemProportion, wxEXPAND | wxFIXED_MINSIZE, itemBorder);
  layOutReport(frame, panel, column);

  closeOnClick(ok, frame);
  return frame;
}

}  // namespace korvane
