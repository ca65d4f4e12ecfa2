/*
 * Carries out the Optimize and Reset commands of the Tools panel. runOptimizer reads the gain
 * slider, the iteration spin and the stored objective index, plans the links again from the
 * portals alone, writes the five result texts and repaints the canvas. resetGraph empties the
 * graph, blanks the same five texts and disables Optimize. Both find their widgets in the DataDict
 * by name, so the dict must hold every name they use.
 */
#include "app/optimize_commands.h"

#include <stdexcept>
#include <string>

#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "engine/fields.h"
#include "engine/generator.h"
#include "engine/result_texts.h"
#include "engine/search.h"

namespace korvane {
namespace {

void setText(TextName name, const std::string& text, const DataDict& dict) {
  getText(name, dict)->SetLabel(wxString::FromUTF8(text));
}

}  // namespace

Objective objectiveFor(int index) {
  const auto& table = objectiveTable();
  // An index outside the table throws std::out_of_range instead of reading past its end.
  if (index < 0 || static_cast<std::size_t>(index) >= table.size())
    throw std::out_of_range("no objective at index " + std::to_string(index));
  return table[static_cast<std::size_t>(index)].score;
}

void runOptimizer(wxScrolledWindow* canvas, Var<PortalGraph>& graphVar, const Var<int>& choiceVar,
                  const DataDict& dict) {
  const int gainPercent = getControl(ControlName::GainSlider, dict)->GetValue();
  const int iterations = getSpin(SpinName::IterationSpin, dict)->GetValue();
  const int index = choiceVar.get();
  // Single precision on purpose: the score of "AP Ratio" depends on this value.
  const float gain = static_cast<float>(gainPercent) / 100.0f;
  // Looked up before the graph is touched, so a bad index throws with the graph unchanged.
  const Objective objective = objectiveFor(index);

  // The old links go first, so every run plans from the portals alone.
  graphVar.set(clearLinks(graphVar.get()));
  // The optimizer starts from the link-free graph stored just above, and its result replaces it.
  graphVar.set(optimize(objective, initialGen, graphVar.get(), gain, iterations));
  // The texts come from the optimized graph, so they match what the canvas repaints.
  const ResultTexts texts = resultTexts(apStats(graphVar.get()));

  setText(TextName::EAPText, texts.enemyAp, dict);
  setText(TextName::FAPText, texts.friendlyAp, dict);
  setText(TextName::FieldText, texts.fields, dict);
  setText(TextName::LinkText, texts.links, dict);
  setText(TextName::RatioText, texts.ratio, dict);
  canvas->Refresh(false);
}

void resetGraph(wxScrolledWindow* canvas, Var<PortalGraph>& graphVar, const DataDict& dict) {
  graphVar.set(emptyGraph());
  for (TextName name : {TextName::EAPText, TextName::FAPText, TextName::RatioText,
                        TextName::FieldText, TextName::LinkText})
    setText(name, "", dict);
  // Optimize is disabled again, as it is at start-up, to match the emptied graph.
  getButton(ButtonName::OptButton, dict)->Enable(false);
  canvas->Refresh(false);
}

}  // namespace korvane
