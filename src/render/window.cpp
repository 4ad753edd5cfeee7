/*
 * Opens an SDL window with its OpenGL context and turns SDL's event queue into the engine's input.
 * Keys and typed text go to Input as each event is read, while the mouse and the fingers are
 * gathered in Impl and handed over once the queue is empty. The Push methods add to the same
 * queue, so what they send takes effect at the next PumpEvents.
 */
#include "render/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/input/input.hpp"

namespace gridline {

namespace {

// Fingers beyond this are ignored. A lifted finger keeps its place until the next PumpEvents
// erases it.
constexpr std::size_t kMostFingers = 10;

// Scancodes name a key's position, not the letter the layout gives it. Keys with no case here,
// such as F11, never reach Input.
std::optional<Key> KeyOf(SDL_Scancode code) {
  // Needs Key to list the letters in the same unbroken order as SDL: C is SDL_SCANCODE_A + 2, so
  // it becomes Key::A + 2.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  switch (code) {
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    default:
      return std::nullopt;
  }
}

// The inverse of KeyOf. Keys other than letters are found by trying each scancode through KeyOf,
// so a new case there is enough for PushKey to send that key too.
SDL_Scancode ScancodeOf(Key key) {
  if (key >= Key::A && key <= Key::Z)
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A +
                                     (static_cast<int>(key) - static_cast<int>(Key::A)));
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
    if (KeyOf(static_cast<SDL_Scancode>(code)) == key) return static_cast<SDL_Scancode>(code);
  }
  return SDL_SCANCODE_UNKNOWN;
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool mouseDown = false;
  Vec2 mouse;
  // Fingers down, by id; a lifted finger is reported as Ended for one frame.
  std::vector<Touch> touches;

  // Also runs when Open fails halfway, hence the null checks. The context goes before its window,
  // and the subsystem last because both depend on it.
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
  // Touches stay touches: the game reads the mouse itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return Fail(std::string("cannot open a window: ") + SDL_GetError());
  // Made only after SDL_InitSubSystem succeeds, since ~Impl always quits the subsystem. From here
  // on an early return cleans up through it.
  auto impl = std::make_unique<Impl>();
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  // The error text is copied into the result before impl is destroyed, so the clean-up calls
  // cannot change it.
  if (!impl->window) return Fail(std::string("cannot open a window: ") + SDL_GetError());
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context)
    return Fail(std::string("cannot get an OpenGL 3.3 core context: ") + SDL_GetError());
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Frames are paced by the game loop, not the display, so a slow software renderer still
  // keeps real time; with a display the driver may still wait.
  SDL_GL_SetSwapInterval(0);
  SDL_StartTextInput();
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

WindowRequests Window::PumpEvents(Input& input) {
  WindowRequests requests;
  Impl& w = *impl_;
  // Fingers lifted last frame are gone now.
  std::erase_if(w.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : w.touches)
    t.phase = TouchPhase::Stationary;
  // SDL counts y down from the top and Input up from the bottom: with a height of 720, an event at
  // y 700 is stored as 20.
  const float height = static_cast<float>(this->height());
  const float width = static_cast<float>(this->width());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        requests.quit = true;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        // Holding a key makes SDL send repeats; without the check fullscreen would flip back and
        // forth while F11 is held.
        if (down && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullscreen();
        if (down && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && !e.key.repeat)
          requests.escape = true;
        if (auto key = KeyOf(e.key.keysym.scancode)) input.SetKey(*key, down);
        break;
      }
      case SDL_TEXTINPUT:
        input.AddTypedText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        w.mouse = {static_cast<float>(e.motion.x), height - static_cast<float>(e.motion.y)};
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          w.mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
          w.mouse = {static_cast<float>(e.button.x), height - static_cast<float>(e.button.y)};
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = static_cast<int>(e.tfinger.fingerId);
        // Finger positions come as shares of the window, 0 to 1: y 0.25 with a height of 720 gives
        // 540 from the bottom.
        const Vec2 at{e.tfinger.x * width, height - e.tfinger.y * height};
        auto it = std::find_if(w.touches.begin(), w.touches.end(),
                               [id](const Touch& t) { return t.fingerId == id; });
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        if (it == w.touches.end()) {
          // An unknown finger joins the list even on a motion event, but not on a lift, which
          // would report the end of a touch that never began.
          if (phase != TouchPhase::Ended && w.touches.size() < kMostFingers)
            w.touches.push_back({id, at, phase});
        } else {
          it->position = at;
          // A finger that went down and up within one frame still counts as a tap.
          if (!(it->phase == TouchPhase::Began && phase == TouchPhase::Moved)) it->phase = phase;
        }
        break;
      }
      default:
        break;
    }
  }
  // Read again because an event handled above may have changed the size.
  input.SetScreenSize(this->width(), this->height());
  input.SetMouse(w.mouse, w.mouseDown);
  input.SetTouches(w.touches);
  return requests;
}

// The zeroed event has repeat 0, so a pushed Escape counts as a fresh press. A key without a
// scancode goes out as SDL_SCANCODE_UNKNOWN, which KeyOf drops.
void Window::PushKey(Key key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = ScancodeOf(key);
  e.key.windowID = SDL_GetWindowID(impl_->window);
  SDL_PushEvent(&e);
}

void Window::PushMouseButton(float x, float y, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = static_cast<Sint32>(x);
  e.button.y = static_cast<Sint32>(y);
  e.button.windowID = SDL_GetWindowID(impl_->window);
  SDL_PushEvent(&e);
}

void Window::PushText(const std::string& utf8) {
  // SDL carries typed text in small pieces; keep each whole letter in one.
  std::size_t i = 0;
  while (i < utf8.size()) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(impl_->window);
    std::size_t n = 0;
    // Goes on while a letter of up to 4 bytes still fits before the closing zero. In SDL's 32-byte
    // field, plain ASCII goes in pieces of 28.
    while (i + n < utf8.size() && n + 4 < sizeof e.text.text) {
      std::size_t letter = 1;
      while (i + n + letter < utf8.size() &&
             (static_cast<unsigned char>(utf8[i + n + letter]) & 0xC0) == 0x80)
        ++letter;
      if (n + letter >= sizeof e.text.text) break;
      n += letter;
    }
    utf8.copy(e.text.text, n, i);
    e.text.text[n] = 0;
    SDL_PushEvent(&e);
    i += n;
  }
}

void Window::PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(impl_->window);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the plain fullscreen bit, so either kind of fullscreen
// counts as full here.
void Window::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Still owned by Impl: valid while this Window lives, and not for the caller to destroy.
void* Window::sdlWindow() const {
  return impl_->window;
}

void* Window::glContext() const {
  return impl_->context;
}

}  // namespace gridline
