#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/state_var.h"

class wxButton;
class wxStaticText;
class wxSlider;
class wxSpinCtrl;
class wxChoice;

namespace korvane {

enum class ButtonName { OptButton, ResetButton };
enum class TextName { EAPText, FAPText, RatioText, LinkText, FieldText };
enum class ControlName { GainSlider };
enum class SpinName { IterationSpin };

enum class KeyKind { ButtonKey, TextKey, ControlKey, SpinKey };

// A registry key: a kind and a name of that kind.
struct Key {
  KeyKind kind;
  int name;
};
Key ButtonKey(ButtonName name);
Key TextKey(TextName name);
Key ControlKey(ControlName name);
Key SpinKey(SpinName name);

bool keyEquals(const Key& a, const Key& b);

template <class W>
using Dict = std::vector<std::pair<Key, W*>>;

template <class W>
std::optional<W*> dictLookup(const Key& key, const Dict<W>& table) {
  for (const auto& [k, widget] : table)
    if (keyEquals(k, key)) return widget;
  return std::nullopt;
}

// The two below exist for the registry's four widget classes.

// For keys that must be present; a missing one is a fault of the program
// (std::logic_error), since no caller can go on without its control.
template <class W>
W* dictLookupOrFail(const Key& key, const Dict<W>& table);

// Insert-if-absent: a new key goes in front of all entries; for a key that is
// already there the table comes back unchanged and the widget is dropped.
template <class W>
Dict<W> dictInsert(const Key& key, W* widget, const Dict<W>& table);

// The control registry: the nine controls that handlers reach by key.
struct DataDict {
  Dict<wxButton> buttonDict;
  Dict<wxStaticText> textDict;
  Dict<wxSlider> controlDict;
  Dict<wxSpinCtrl> spinDict;
};

wxButton* getButton(ButtonName name, const DataDict& dict);
wxStaticText* getText(TextName name, const DataDict& dict);
wxSlider* getControl(ControlName name, const DataDict& dict);
wxSpinCtrl* getSpin(SpinName name, const DataDict& dict);

// Stores the choice's selected index (0 for its first entry) into the cell.
void choiceToVar(Var<int>& cell, const wxChoice* choice);

// Stores one property of the widget, read through getter, into the cell.
template <class T, class Getter, class W>
void attrToVar(Getter getter, Var<T>& cell, const W* widget) {
  cell.set(std::invoke(getter, widget));
}

}  // namespace korvane
