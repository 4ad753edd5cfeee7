#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec2.hpp"

namespace gridline {

enum class Key {
  Left,
  Right,
  Up,
  Down,
  Space,
  Escape,
  Return,
  LeftControl,
  RightControl,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Backspace,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;  // px, origin at the bottom-left of the screen, as touch screens report
  TouchPhase phase = TouchPhase::Began;
};

// What the player presses this frame. The window front end fills it from its events, headless
// runs and tests from scripts, before the frame runs; the engine rolls the key and mouse button
// edges over at the end of every frame.
class Input {
 public:
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
  }

  void SetKey(Key key, bool down) { now_[Index(key)] = down; }
  bool GetKey(Key key) const { return now_[Index(key)]; }
  bool GetKeyDown(Key key) const { return now_[Index(key)] && !before_[Index(key)]; }
  bool GetKeyUp(Key key) const { return !now_[Index(key)] && before_[Index(key)]; }

  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  const std::vector<Touch>& touches() const { return touches_; }

  // The primary mouse button and the pointer position (px, origin bottom-left).
  void SetMouse(Vec2 position, bool primaryDown) {
    mousePosition_ = position;
    mouseDown_ = primaryDown;
  }
  Vec2 mousePosition() const { return mousePosition_; }
  bool primaryButton() const { return mouseDown_; }
  // The primary button went down, or came up, since the previous frame.
  bool GetMouseButtonDown() const { return mouseDown_ && !mouseBefore_; }
  bool GetMouseButtonUp() const { return !mouseDown_ && mouseBefore_; }

  // Text typed this frame (UTF-8), as the keyboard's layout and input method made it.
  void AddTypedText(std::string_view utf8) { typed_ += utf8; }
  const std::string& typedText() const { return typed_; }

  // Called by the engine after each frame: this frame's keys and button become the previous
  // frame's, and the typed text is used up.
  void EndFrame() {
    before_ = now_;
    mouseBefore_ = mouseDown_;
    typed_.clear();
  }

 private:
  static constexpr std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

  std::string typed_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  std::array<bool, static_cast<std::size_t>(Key::Count)> now_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> before_{};
  std::vector<Touch> touches_;
  Vec2 mousePosition_;
  bool mouseDown_ = false;
  bool mouseBefore_ = false;
};

}  // namespace gridline
