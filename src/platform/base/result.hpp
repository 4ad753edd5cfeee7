#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/debug/assert.hpp"

namespace gridline {

// The failed half of a Result, made by Fail(); it becomes a failed Result of any value type.
struct Failure {
  std::string message;
};

inline Failure Fail(std::string message) {
  return {std::move(message)};
}

// What a reader of outside input (files, scripts, profiles) hands back: the value, or one line
// saying what is wrong. Nothing is thrown; the caller decides whether to go on. Asking a failed
// result for its value, or a good one for its error, is a bug and asserts.
//
//     Result<Track> track = LoadTrack(path, 3);
//     if (!track) return Report(track.error());
//     Use(*track);
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Failure failure) : error_(std::move(failure.message)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  T& value() {
    GRIDLINE_ASSERT(ok(), "value of a failed Result");
    return *value_;
  }
  const T& value() const {
    GRIDLINE_ASSERT(ok(), "value of a failed Result");
    return *value_;
  }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const {
    GRIDLINE_ASSERT(!ok(), "error of a good Result");
    return error_;
  }

 private:
  std::optional<T> value_;
  std::string error_;
};

}  // namespace gridline
