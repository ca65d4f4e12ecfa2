#pragma once

#include <optional>
#include <utility>
#include <vector>

class wxButton;
class wxStaticText;
class wxSlider;
class wxSpinCtrl;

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

}  // namespace korvane
