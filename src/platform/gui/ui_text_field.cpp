/*
 * Applies one frame's typing to a string: Backspace first, then the typed text, with letters
 * counted by their UTF-8 lead bytes.
 */
#include "platform/gui/ui_text_field.hpp"

#include "platform/input/input.hpp"

namespace gridline {

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx.
bool Continues(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

std::size_t Letters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    n += !Continues(c);
  return n;
}

}  // namespace

std::string EditedText(std::string text, const Input& input, std::size_t maxLength) {
  if (input.GetKeyDown(Key::Backspace) && !text.empty()) {
    std::size_t end = text.size() - 1;
    // Back up to the lead byte, so a two-byte letter is erased whole.
    while (end > 0 && Continues(static_cast<unsigned char>(text[end])))
      --end;
    text.erase(end);
  }
  const std::string& typed = input.typedText();
  std::size_t letters = Letters(text);
  for (std::size_t i = 0; i < typed.size();) {
    // One whole UTF-8 letter at a time, so a cut never splits one.
    std::size_t next = i + 1;
    while (next < typed.size() && Continues(static_cast<unsigned char>(typed[next])))
      ++next;
    const unsigned char first = static_cast<unsigned char>(typed[i]);
    // Control characters, stray continuation bytes and letters over the limit are skipped, while
    // `i` still advances past them.
    if (first >= 0x20 && first != 0x7F && !Continues(first) && letters < maxLength) {
      text.append(typed, i, next - i);
      ++letters;
    }
    i = next;
  }
  return text;
}

}  // namespace gridline
