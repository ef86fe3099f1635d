#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/gl_program.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/gpu_cache.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_types.h"

namespace engine {

class Engine;
class GameObject;
class Image;
class Selectable;
class Texture;
struct UiElement;

// What the pointer is doing to the controls, for their hover and pressed looks.
struct UiPointerState {
  Handle<GameObject> hovered;  // the control under the mouse (not a finger)
  Handle<GameObject> pressed;  // the control a held press began on
};

// Draws the screen-space canvases over the scene, then the full-screen ad when
// one is up. Coordinates are screen pixels from the bottom-left, as the UI lays out.
class UiRenderer {
 public:
  explicit UiRenderer(GpuCache& cache) : cache_(cache) {}
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  bool init(std::string& error);
  void render(Engine& engine, int width, int height, const UiPointerState& pointer);

  // The full-screen ad's close button on a screen of this size.
  static ScreenRect adCloseButton(int width, int height);
  void drawAdOverlay(Engine& engine, int width, int height, bool closeHovered);
  // The engine's notice to the player (platform/core/notices.h), as a banner over the top of the screen.
  void drawNotice(int width, int height);

 private:
  struct TextStyle {
    std::shared_ptr<Font> font;
    bool bold = false;
    float pixelSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color color;
    Color outlineColor = Color::clear();
    float outlineWidth = 0;  // of the font size
  };
  struct Vertex {
    float x, y, u, v, r, g, b, a;
    float lx, ly, hw, hh;  // position from the shape's centre, and its half size
    float param, mode;     // corner radius or text edge; 0 texture, 1 text, 2 rounded
  };
  struct Shape {
    float cx = 0, cy = 0, hw = 0, hh = 0, param = 0, mode = 0;
  };

  void beginScreenPass(int width, int height);
  void bind(GLuint texture);
  void flush();
  void vertex(float x, float y, float u, float v, const Color& c, const Shape& s);
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
            const Shape& s);
  void rect(const ScreenRect& r, const Color& c, float radius = 0);
  void line(float x0, float y0, float x1, float y1, float thickness, const Color& c);
  void drawGraphic(const UiElement& e, const Selectable* control, float scale, const UiPointerState& pointer);
  void drawText(const std::string& text, const ScreenRect& rect, const TextStyle& style);
  void drawImage(const Image& image, const ScreenRect& r, const Color& c, float radius);
  void drawRadial(const Image& image, const ScreenRect& r, const std::array<float, 4>& uv, const Color& c);
  void drawControlExtras(GameObject& go, const ScreenRect& r, float alpha, float scale);
  GlyphAtlas* atlas(const std::shared_ptr<Font>& font, bool bold, bool& fauxBold);

  GpuCache& cache_;
  std::array<GlProgram, 3> programs_;  // by shape mode
  int batchMode_ = 0;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint boundTexture_ = 0;
  std::vector<Vertex> batch_;
  std::shared_ptr<Texture> white_;
  std::vector<std::pair<std::string, std::unique_ptr<GlyphAtlas>>> atlases_;
  std::vector<std::string> failedFonts_;
  const UiPointerState* pointer_ = nullptr;
};

}  // namespace engine
