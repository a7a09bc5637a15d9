/*
 * Runs the registered components' onGui through layout and repaint passes and keeps the resulting
 * draw list. GuiPass drops draw calls outside repaint, so layout passes record nothing. A repaint
 * fills scratch_, sorts it and swaps it into draws_, which holds the previous frame's list until
 * then.
 */
#include "platform/ui/Gui.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace cr {

void GuiPass::drawTexture(Rect screen, std::shared_ptr<const Texture> tex) {
  if (kind_ != GuiPassKind::Repaint) return;
  out_.push_back({screen, std::move(tex), tint_, depth_});
}

void GuiPass::drawSprite(Rect screen, const Sprite& sprite) {
  if (kind_ != GuiPassKind::Repaint || !sprite.texture) return;
  float tw = static_cast<float>(sprite.texture->width), th = static_cast<float>(sprite.texture->height);
  if (tw <= 0 || th <= 0) return;
  out_.push_back({screen,
                  sprite.texture,
                  tint_,
                  depth_,
                  {static_cast<float>(sprite.x) / tw, static_cast<float>(sprite.y) / th, static_cast<float>(sprite.w) / tw,
                   static_cast<float>(sprite.h) / th}});
}

// Adding a registered component again changes nothing, so it gets one onGui call per pass.
void Gui::add(Component& c) {
  for (auto& m : members_)
    if (m.get() == &c) return;
  members_.emplace_back(&c);
}

void Gui::remove(Component& c) {
  std::erase_if(members_, [&](const Ref<Component>& m) { return m.get() == &c || !m; });
}

void Gui::pass(GuiPassKind kind) {
  ++passes_;
  // Tint and depth are handed to GuiPass by reference and reset per pass, not per member: a colour
  // one component sets stays in force for those after it.
  Color tint{1, 1, 1, 1};
  int depth = 0;
  bool repaint = kind == GuiPassKind::Repaint;
  if (repaint) scratch_.clear();
  GuiPass p(kind, tint, depth, scratch_);
  // Iterating over a copy lets onGui add or remove members without invalidating the loop.
  auto members = members_;
  for (auto& m : members)
    if (Component* c = m.get(); c && c->isActiveAndEnabled()) c->onGui(p);
  if (repaint) {
    // Larger depth first, so the smallest depth ends on top.
    std::stable_sort(scratch_.begin(), scratch_.end(), [](const GuiDraw& a, const GuiDraw& b) { return a.depth > b.depth; });
    draws_.swap(scratch_);
  }
}

// Two input events give six passes: five layouts, then one repaint.
void Gui::runFrame(int inputEvents) {
  std::erase_if(members_, [](const Ref<Component>& m) { return !m; });
  for (int i = 0; i < inputEvents; ++i) {
    pass(GuiPassKind::Layout);
    pass(GuiPassKind::Layout);  // an input event's own pass; draws nothing
  }
  pass(GuiPassKind::Layout);
  pass(GuiPassKind::Repaint);
}

}  // namespace cr
