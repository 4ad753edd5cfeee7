#pragma once

#include <optional>
#include <string>
#include <utility>

namespace gridline {

// What a content loader hands back: the value, or one line saying what is wrong, in the form
// "<file>: <field>: <problem>". Loaders never throw; the caller decides whether to go on.
template <class T>
struct ContentResult {
  std::optional<T> value;
  std::string error;

  static ContentResult Ok(T v) { return {std::move(v), {}}; }
  static ContentResult Fail(std::string message) { return {std::nullopt, std::move(message)}; }

  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

}  // namespace gridline
