/*
 * Turns the state of the engine into one Dear ImGui draw list each frame and has the OpenGL
 * backend draw it. No ImGui windows are made: the library serves only as a painter of text and
 * shapes, placed by the code here. Whatever is added later covers what came before, so the order
 * is world labels, canvas, debug lines, then the recorded immediate-mode shapes, pictures and
 * controls. World positions go through SceneRenderer::ToScreen, which uses the matrix and size
 * stored by that renderer's last Draw, so the scene has to be drawn first in a frame.
 */
#include "render/interface_renderer.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/debug/debug_lines.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/gui.hpp"
#include "platform/gui/ui_button.hpp"
#include "platform/gui/ui_image.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/gui/ui_text_field.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "render/scene_renderer.hpp"
#include "render/window.hpp"

namespace gridline {

namespace {

// Glyphs are rasterised once this large and scaled down to each text's size.
constexpr float kFontPixels = 64;

// The extra `alpha` multiplies the colour's own, so 0.5 on a half-transparent colour gives a
// quarter.
ImU32 Rgba(Color c, float alpha = 1) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// The walk starts at the object itself, so the canvas object counts as under the canvas too.
bool UnderCanvas(const Object& o) {
  for (const Object* p = &o; p; p = p->parent()) {
    if (p->name() == kCanvasName) return true;
  }
  return false;
}

ImVec2 At(const CanvasFit& fit, float x, float y) {
  const Vec2 p = fit.ToScreen({x, y});
  return {p.x, p.y};
}

// Relies on TextAnchor being numbered row by row from the top, three columns to a row: value 5
// gives column 2 and row 1, the right edge at middle height. Text larger than the box sticks out
// equally on both sides when centred.
ImVec2 Aligned(TextAnchor anchor, ImVec2 min, ImVec2 max, ImVec2 size) {
  const int column = static_cast<int>(anchor) % 3;
  const int row = static_cast<int>(anchor) / 3;
  const float x = column == 0   ? min.x
                  : column == 1 ? (min.x + max.x - size.x) * 0.5f
                                : max.x - size.x;
  const float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - size.y) * 0.5f : max.y - size.y;
  return {x, y};
}

// Texts sit over a moving picture: a dark rim and a drop shadow keep them readable on any of it.
void ShadowedText(ImDrawList& list, ImFont* font, float size, ImVec2 at, ImU32 color,
                  const std::string& text) {
  // Both offsets grow with the text but never drop below a pixel: size 36 gives a shadow of 2 and
  // a rim of 1.2.
  const float off = std::max(1.0f, size / 18);
  const float rim = std::max(1.0f, size / 30);
  const ImU32 dark = IM_COL32(0, 0, 0, 190);
  list.AddText(font, size, {at.x + off, at.y + off}, dark, text.c_str());
  for (const ImVec2 d : {ImVec2{-rim, 0}, ImVec2{rim, 0}, ImVec2{0, -rim}, ImVec2{0, rim}})
    list.AddText(font, size, {at.x + d.x, at.y + d.y}, dark, text.c_str());
  // The coloured copy goes last, over the five dark ones.
  list.AddText(font, size, at, color, text.c_str());
}

// The pictures the game names, drawn as shapes: there are no image files.
void DrawSprite(ImDrawList& list, const std::string& name, ImVec2 min, ImVec2 max, Color tint) {
  // Only the arrows and pedals take the tint's colour; the other shapes have fixed colours and use
  // just its alpha. The bars are matched by their whole name, so "bar" does not swallow
  // "bar_track", and an unknown name falls through to a dark panel.
  const ImU32 fill = Rgba({tint.r, tint.g, tint.b, tint.a * 0.85f});
  const ImVec2 c{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
  const float w = max.x - min.x, h = max.y - min.y;
  if (name.starts_with("arrow_left")) {
    list.AddTriangleFilled({min.x + w * 0.15f, c.y}, {max.x - w * 0.2f, min.y + h * 0.15f},
                           {max.x - w * 0.2f, max.y - h * 0.15f}, fill);
  } else if (name.starts_with("arrow_right")) {
    list.AddTriangleFilled({max.x - w * 0.15f, c.y}, {min.x + w * 0.2f, min.y + h * 0.15f},
                           {min.x + w * 0.2f, max.y - h * 0.15f}, fill);
  } else if (name.starts_with("pedal") || name.starts_with("brake")) {
    list.AddRectFilled({min.x + w * 0.2f, min.y + h * 0.1f}, {max.x - w * 0.2f, max.y - h * 0.1f},
                       fill, w * 0.12f);
    list.AddRect({min.x + w * 0.2f, min.y + h * 0.1f}, {max.x - w * 0.2f, max.y - h * 0.1f},
                 IM_COL32(20, 20, 20, 200), w * 0.12f, 0, 2);
  } else if (name == "bar") {
    list.AddRectFilled(min, max, Rgba({0.95f, 0.7f, 0.15f, tint.a}), h * 0.3f);
  } else if (name == "bar_track") {
    list.AddRectFilled(min, max, Rgba({0.05f, 0.06f, 0.09f, 0.65f * tint.a}), h * 0.3f);
  } else if (name == "bar_bought") {
    list.AddRectFilled(min, max, Rgba({0.45f, 0.45f, 0.5f, 0.8f * tint.a}), h * 0.3f);
  } else if (name == "Exit") {
    list.AddRectFilled(min, max, Rgba({0.6f, 0.1f, 0.08f, 0.85f * tint.a}), w * 0.15f);
    const float k = w * 0.25f;
    list.AddLine({min.x + k, min.y + k}, {max.x - k, max.y - k}, IM_COL32_WHITE, w * 0.08f);
    list.AddLine({max.x - k, min.y + k}, {min.x + k, max.y - k}, IM_COL32_WHITE, w * 0.08f);
  } else if (name.starts_with("star")) {
    // Five segments make the circle a pentagon.
    list.AddCircleFilled(c, std::min(w, h) * 0.45f, Rgba({1, 0.82f, 0.2f, tint.a}), 5);
  } else {
    list.AddRectFilled(min, max, Rgba({0.05f, 0.06f, 0.09f, 0.7f * tint.a}), 8);
  }
}

}  // namespace

// Owns the ImGui context and remembers which backends were started, so that the destructor can
// undo a Create that stopped halfway.
struct InterfaceRenderer::Impl {
  ImFont* font = nullptr;
  bool sdlStarted = false, glStarted = false;
  Impl() { ImGui::CreateContext(); }
  // Only what started is shut down: a failed start leaves nothing behind either.
  ~Impl() {
    // The backends go before the context, since their shutdown still reaches into it, and in the
    // reverse order of their start.
    if (glStarted) ImGui_ImplOpenGL3_Shutdown();
    if (sdlStarted) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }

  // One walk a scene: the texts that float over objects in the world go under the canvas, in
  // a draw channel of their own.
  void Texts(const Scene& scene, const SceneRenderer& view, ImDrawList& list,
             const CanvasFit& fit) {
    // The caller must have split the list into two channels. The objects come in scene order,
    // canvas and world mixed, so the channel is chosen anew for each one.
    scene.ForEachObject(
        [&](Object& o) {
          if (UnderCanvas(o)) {
            list.ChannelsSetCurrent(1);
            CanvasObject(o, list, fit);
          } else {
            list.ChannelsSetCurrent(0);
            WorldText(o, view, list, fit.scale);
          }
        },
        false);
  }

  // Paints from back to front: image, field background, button box, then the text. The field and
  // the button borrow the text's rect, so without an enabled UIText neither is drawn.
  void CanvasObject(const Object& o, ImDrawList& list, const CanvasFit& fit) {
    const Vec3 scale = o.transform().localScale();
    if (const UIImage* image = o.GetComponent<UIImage>(); image && image->enabled()) {
      const UIText::Rect& r = image->rect;
      // An image stretches from its left edge with its object's scale, as a bar shows a
      // level.
      const ImVec2 min = At(fit, r.x, r.y);
      // Only the far corner moves with the scale: a bar 200 wide at scale 0.25 covers its first 50
      // canvas units. At scale 0 the box is empty and the check below skips it.
      const ImVec2 max = At(fit, r.x + r.width * std::clamp(scale.x, 0.0f, 4.0f),
                            r.y + r.height * std::clamp(scale.y, 0.0f, 4.0f));
      if (max.x > min.x && max.y > min.y) DrawSprite(list, image->sprite, min, max, Color::White());
    }
    const UIText* text = o.GetComponent<UIText>();
    if (!text || !text->enabled()) return;
    const UIText::Rect r = text->rect();
    const ImVec2 min = At(fit, r.x, r.y), max = At(fit, r.x + r.width, r.y + r.height);
    const UITextField* field = o.GetComponent<UITextField>();
    if (field && field->enabled()) {
      list.AddRectFilled(min, max, IM_COL32(250, 250, 250, field->focused ? 60 : 25),
                         6 * fit.scale);
      if (field->focused)
        list.AddRect(min, max, IM_COL32(240, 190, 60, 230), 6 * fit.scale, 0, 2 * fit.scale);
    }
    if (const UIButton* b = o.GetComponent<UIButton>(); b && b->enabled()) {
      list.AddRectFilled(min, max, IM_COL32(18, 22, 32, 190), 8 * fit.scale);
      list.AddRect(min, max, IM_COL32(240, 190, 60, 230), 8 * fit.scale, 0, 2 * fit.scale);
    }
    // Tested only after the boxes are drawn, so an empty field or button still shows its frame.
    if (text->text().empty()) return;
    // Texts shrink to fit their rect, as the longer languages need.
    float size = static_cast<float>(text->fontSize()) * fit.scale;
    // The huge width limit and the wrap width of 0 measure the text unwrapped, at its natural
    // size.
    ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text->text().c_str());
    // The factor that makes the text fit, the tighter of the two directions, with 15% of extra
    // height tolerated. Text of 300 x 40 in a box of 200 x 40 gives min(0.67, 1.15), so size 30
    // becomes 20. The floor of 1 avoids dividing by zero.
    const float room = std::min((max.x - min.x) / std::max(extent.x, 1.0f),
                                (max.y - min.y) * 1.15f / std::max(extent.y, 1.0f));
    if (room < 1) {
      size *= room;
      // Measured again because the alignment needs the extent at the final size.
      extent = font->CalcTextSizeA(size, 1e9f, 0, text->text().c_str());
    }
    ShadowedText(list, font, size, Aligned(text->anchor(), min, max, extent), Rgba(text->color()),
                 text->text());
  }

  // Texts outside the canvas float over their objects: the cars' "@name" labels.
  void WorldText(const Object& o, const SceneRenderer& view, ImDrawList& list, float scale) {
    const UIText* text = o.GetComponent<UIText>();
    if (!text || !text->enabled() || text->text().empty()) return;
    // Empty for a point behind the camera or past the far plane; the label is then left out.
    const std::optional<Vec2> at = view.ToScreen(o.transform().position());
    if (!at) return;
    // The size follows the screen, not the distance, so far labels stay as large as near ones.
    const float size = static_cast<float>(text->fontSize()) * scale * 0.8f;
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text->text().c_str());
    // Centred over the object's position, with the bottom of the text resting on it.
    ShadowedText(list, font, size, {at->x - extent.x * 0.5f, at->y - extent.y}, Rgba(text->color()),
                 text->text());
  }

  // The AI's waypoint and probe lines, over the picture.
  void Debug(const DebugLines& debug, const SceneRenderer& view, ImDrawList& list) {
    for (const DebugLine& l : debug.lines()) {
      const std::optional<Vec2> a = view.ToScreen(l.from), b = view.ToScreen(l.to);
      // A line with either end out of ToScreen's reach is dropped whole, not clipped.
      if (a && b) list.AddLine({a->x, a->y}, {b->x, b->y}, Rgba(l.color), 1.5f);
    }
    for (const DebugSphere& s : debug.spheres()) {
      const std::optional<Vec2> c = view.ToScreen(s.centre);
      // A second point, one radius away along the world's x axis, gives the radius in pixels; the
      // floor of 2 below keeps a distant sphere visible.
      const std::optional<Vec2> e = view.ToScreen(s.centre + Vec3{s.radius, 0, 0});
      if (!c || !e) continue;
      const float r = std::max(2.0f, std::hypot(e->x - c->x, e->y - c->y));
      list.AddCircle({c->x, c->y}, r, Rgba(s.color), 16, 1.5f);
    }
  }

  // The recorded coordinates are taken as screen pixels: no CanvasFit is applied here.
  void Recorded(const Gui& gui, ImDrawList& list) {
    for (const Gui::Shape& shape : gui.shapes()) {
      // A single point is a dot with `size` as its radius; for longer shapes `size` is the line's
      // thickness.
      if (shape.points.size() == 1) {
        list.AddCircleFilled({shape.points[0].x, shape.points[0].y}, shape.size, Rgba(shape.color),
                             12);
        continue;
      }
      std::vector<ImVec2> points;
      points.reserve(shape.points.size());
      for (const Vec2& p : shape.points)
        points.push_back({p.x, p.y});
      list.AddPolyline(points.data(), static_cast<int>(points.size()), Rgba(shape.color),
                       shape.closed ? ImDrawFlags_Closed : 0, shape.size);
    }
    for (const Gui::Draw& d : gui.draws()) {
      DrawSprite(list, d.texture, {d.rect.x, d.rect.y},
                 {d.rect.x + d.rect.width, d.rect.y + d.rect.height}, d.color);
    }
    for (const Gui::Control& c : gui.controls()) {
      const ImVec2 min{c.rect.x, c.rect.y}, max{c.rect.x + c.rect.width, c.rect.y + c.rect.height};
      if (c.kind == Gui::Control::Kind::Button) {
        list.AddRectFilled(min, max, IM_COL32(30, 34, 44, 210), 6);
        list.AddRect(min, max, IM_COL32(230, 230, 230, 200), 6, 0, 1.5f);
        if (!c.image.empty()) DrawSprite(list, c.image, min, max, Color::White());
      }
      if (c.text.empty()) continue;
      // Text takes 60% of the control's height within limits: a height of 30 gives 18. Unlike
      // canvas texts, it is not shrunk to the width.
      const float size = std::clamp(c.rect.height * 0.6f, 12.0f, 28.0f);
      const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, c.text.c_str());
      const TextAnchor anchor =
          c.kind == Gui::Control::Kind::Button ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
      ShadowedText(list, font, size, Aligned(anchor, min, max, extent), IM_COL32_WHITE, c.text);
    }
  }
};

InterfaceRenderer::InterfaceRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as unique_ptr needs in order to delete it.
InterfaceRenderer::~InterfaceRenderer() = default;

// Each early return destroys `impl`, which shuts down whatever had started by then.
Result<std::unique_ptr<InterfaceRenderer>> InterfaceRenderer::Create(Window& window,
                                                                     const char* fontFile) {
  IMGUI_CHECKVERSION();
  auto impl = std::make_unique<Impl>();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own is kept between runs
  io.LogFilename = nullptr;
  impl->sdlStarted = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.sdlWindow()),
                                                  window.glContext());
  // The OpenGL backend is tried only after the SDL one, so testing `glStarted` alone covers both.
  impl->glStarted = impl->sdlStarted && ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!impl->glStarted) return Fail("cannot start the interface renderer");
  // Latin with its accents covers the five languages; player names may use more of Europe's
  // letters.
  static const ImWchar ranges[] = {0x0020, 0x024F, 0x0370, 0x03FF, 0x0400, 0x04FF,
                                   0x2000, 0x206F, 0x20AC, 0x20AC, 0};
  ImFontConfig config;
  config.OversampleH = 2;
  impl->font = io.Fonts->AddFontFromFileTTF(fontFile, kFontPixels, &config, ranges);
  if (!impl->font) return Fail(std::string("cannot read the font ") + fontFile);
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<InterfaceRenderer>(new InterfaceRenderer(std::move(impl)));
}

void InterfaceRenderer::Draw(const Engine& engine, const SceneRenderer& scene, int width,
                             int height) {
  Impl& r = *impl_;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Set after the SDL backend's NewFrame, which writes its own idea of the window's size, and
  // before ImGui's, which reads it.
  ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
  ImGui::NewFrame();
  ImDrawList& list = *ImGui::GetBackgroundDrawList();
  const CanvasFit fit(static_cast<float>(width), static_cast<float>(height));
  // One split spans both scenes, so the world labels of either lie under the canvas texts of both.
  // Merging puts channel 1 after channel 0, and must come before the plain additions that follow.
  list.ChannelsSplit(2);
  r.Texts(engine.activeScene(), scene, list, fit);
  r.Texts(engine.keepAliveScene(), scene, list, fit);
  list.ChannelsMerge();
  r.Debug(engine.debugLines(), scene, list);
  r.Recorded(engine.gui(), list);
  // Closes the frame and makes the draw data that the next line hands to OpenGL.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace gridline
