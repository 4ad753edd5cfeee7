// Profile keys and values as typed on the command line: parsing never crashes, a parsed
// per-car key spells back to the same text, and a validated value has the key's kind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "garage/profile_hand_edit.hpp"
#include "garage/profile_keys.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('=');
  const std::string_view key = input.substr(0, split);
  const std::string_view value = split == std::string_view::npos ? "" : input.substr(split + 1);

  const auto info = gridline::ParseProfileKey(key);
  if (!info) return 0;
  if (info->name != key) std::abort();
  if (info->car && gridline::CarKey(info->car->car, info->car->suffix) != key) std::abort();
  const gridline::ValidatedValue checked = gridline::ValidateProfileValue(*info, value);
  if (checked && gridline::KindOf(*checked.value) != info->kind) std::abort();
  return 0;
}
