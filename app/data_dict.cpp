/*
 * Keeps the control registry: four tables of key and widget pairs, searched front to back with
 * keyEquals. Widgets go in through dictInsert, which returns a new table and leaves its argument
 * unchanged. They come out through the typed getters, which build the key and throw
 * std::logic_error when it is absent. Both templates are defined here and instantiated only for
 * the registry's four widget classes.
 */
#include "app/data_dict.h"

#include <stdexcept>
#include <string>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace korvane {

Key ButtonKey(ButtonName name) { return {KeyKind::ButtonKey, static_cast<int>(name)}; }
Key TextKey(TextName name) { return {KeyKind::TextKey, static_cast<int>(name)}; }
Key ControlKey(ControlName name) { return {KeyKind::ControlKey, static_cast<int>(name)}; }
Key SpinKey(SpinName name) { return {KeyKind::SpinKey, static_cast<int>(name)}; }

// Both kind and name must match: ButtonKey(OptButton) and TextKey(EAPText) share name 0 but differ
// in kind.
bool keyEquals(const Key& a, const Key& b) { return a.kind == b.kind && a.name == b.name; }

template <class W>
W* dictLookupOrFail(const Key& key, const Dict<W>& table) {
  if (const std::optional<W*> widget = dictLookup(key, table)) return *widget;
  // The message gives the key as numbers; for example, TextKey(LinkText) reads "key kind 1, name
  // 3".
  throw std::logic_error("control registry has no entry for key kind " +
                         std::to_string(static_cast<int>(key.kind)) + ", name " +
                         std::to_string(key.name));
}

template <class W>
Dict<W> dictInsert(const Key& key, W* widget, const Dict<W>& table) {
  if (dictLookup(key, table)) return table;
  // The new table has room for one more entry, holds the new pair first, and copies the old
  // entries after it.
  Dict<W> result;
  result.reserve(table.size() + 1);
  result.emplace_back(key, widget);
  result.insert(result.end(), table.begin(), table.end());
  return result;
}

template wxButton* dictLookupOrFail(const Key&, const Dict<wxButton>&);
template wxStaticText* dictLookupOrFail(const Key&, const Dict<wxStaticText>&);
template wxSlider* dictLookupOrFail(const Key&, const Dict<wxSlider>&);
template wxSpinCtrl* dictLookupOrFail(const Key&, const Dict<wxSpinCtrl>&);

template Dict<wxButton> dictInsert(const Key&, wxButton*, const Dict<wxButton>&);
template Dict<wxStaticText> dictInsert(const Key&, wxStaticText*, const Dict<wxStaticText>&);
template Dict<wxSlider> dictInsert(const Key&, wxSlider*, const Dict<wxSlider>&);
template Dict<wxSpinCtrl> dictInsert(const Key&, wxSpinCtrl*, const Dict<wxSpinCtrl>&);

wxButton* getButton(ButtonName name, const DataDict& dict) {
  return dictLookupOrFail(ButtonKey(name), dict.buttonDict);
}

wxStaticText* getText(TextName name, const DataDict& dict) {
  return dictLookupOrFail(TextKey(name), dict.textDict);
}

wxSlider* getControl(ControlName name, const DataDict& dict) {
  return dictLookupOrFail(ControlKey(name), dict.controlDict);
}

wxSpinCtrl* getSpin(SpinName name, const DataDict& dict) {
  return dictLookupOrFail(SpinKey(name), dict.spinDict);
}

// wxChoice reports wxNOT_FOUND, -1, when nothing is selected, and that value is stored as is.
void choiceToVar(Var<int>& cell, const wxChoice* choice) { cell.set(choice->GetSelection()); }

}  // namespace korvane
