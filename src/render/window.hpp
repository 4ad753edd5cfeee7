#pragma once

#include <memory>
#include <string>

#include "platform/base/result.hpp"

namespace gridline {

class Input;
enum class Key;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  std::string title = "Gridline";
};

// What the player asked of the window itself this frame.
struct WindowRequests {
  bool quit = false;    // the window was closed
  bool escape = false;  // Esc was pressed
};

// An SDL window with an OpenGL 3.3 core context. Its events become the engine's input: keys,
// the mouse (as the primary button and pointer) and touches, with y from the bottom of the
// screen as the engine counts it.
class Window {
 public:
  static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every pending event into `input`; resizing updates its screen size.
  WindowRequests PumpEvents(Input& input);
  void SwapBuffers();
  int width() const;  // drawable pixels
  int height() const;
  void ToggleFullscreen();
  // Puts a key or the left mouse button into SDL's event queue, as the desktop would: scripted
  // input goes the way a player's does. (x, y): pixels from the top-left.
  void PushKey(Key key, bool down);
  void PushMouseButton(float x, float y, bool down);
  void PushText(const std::string& utf8);
  void PushQuit();

  // For the interface layer, which binds the same window and context.
  void* sdlWindow() const;
  void* glContext() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gridline
