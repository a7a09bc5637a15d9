// The immediate-mode GUI layer: components that draw with it register while
// enabled; each rendered frame runs a layout and a repaint pass over them, plus
// a pair per input event (frame step 8). Draw calls are recorded with the tint
// and depth in force and drawn above every canvas (smaller depth on top).
#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"

namespace cr {

class Component;
class Engine;

enum class GuiPassKind { Layout, Repaint };

struct GuiDraw {
  Rect screen;  // pixels, from the top-left of the game view
  std::shared_ptr<const Texture> texture;
  Color tint;
  int depth;
  Rect uv{0, 0, 1, 1};  // the part of the texture shown, in fractions from its top-left
};

class GuiPass {
 public:
  GuiPass(GuiPassKind kind, Color& tint, int& depth, std::vector<GuiDraw>& out)
      : kind_(kind), tint_(tint), depth_(depth), out_(out) {}
  GuiPassKind kind() const { return kind_; }
  Color color() const { return tint_; }
  void setColor(Color c) { tint_ = c; }
  int depth() const { return depth_; }
  void setDepth(int d) { depth_ = d; }
  void drawTexture(Rect screen, std::shared_ptr<const Texture> tex);
  // The sprite's rectangle of its texture (an atlas page) stretched over `screen`.
  void drawSprite(Rect screen, const Sprite& sprite);

 private:
  GuiPassKind kind_;
  Color& tint_;
  int& depth_;
  std::vector<GuiDraw>& out_;
};

class Gui {
 public:
  explicit Gui(Engine&) {}
  void add(Component& c);
  void remove(Component& c);
  // Runs the passes of one frame: layout + repaint, and a pair per input event.
  void runFrame(int inputEvents);
  // Draws of the last repaint pass (what the renderer shows).
  const std::vector<GuiDraw>& draws() const { return draws_; }
  long long passCount() const { return passes_; }

 private:
  void pass(GuiPassKind kind);
  std::vector<Ref<Component>> members_;
  std::vector<GuiDraw> draws_, scratch_;
  long long passes_ = 0;
};

}  // namespace cr
