#pragma once

#include <cstddef>
#include <string>

#include "platform/scene/component.hpp"

namespace gridline {

class Input;

// Makes the text on its object editable: a click or tap on it gives it the keyboard, typed
// letters go at its end, Backspace takes the last one away, Return or a click elsewhere lets go.
// The engine does the focusing; the text is the object's UIText.
class UITextField : public Behaviour<UITextField> {
 public:
  std::size_t maxLength = 20;  // letters (not bytes)
  bool focused = false;
};

// `text` with this frame's typing applied: the typed letters (control characters dropped) up
// to `maxLength` letters, one letter off per Backspace press.
std::string EditedText(std::string text, const Input& input, std::size_t maxLength);

}  // namespace gridline
