/*
 * Draws the full-screen cover and registers it with the engine. awake() makes this fader the kept
 * one, enabling and disabling add it to and remove it from the GUI, and onGui() both advances the
 * opacity and draws, so a disabled fader stops fading as well.
 */
#include "shell/ScreenFader.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/render/Assets.h"
#include "platform/ui/Gui.h"

namespace cr {

void ScreenFader::awake() { engine().state().get<Kept<ScreenFader>>().ref = this; }

void ScreenFader::onEnable() { engine().gui().add(*this); }

void ScreenFader::onDisable() { engine().gui().remove(*this); }

std::shared_ptr<const Texture> ScreenFader::texture() {
  if (FadingTexture && FadingTexture->texture) return FadingTexture->texture;
  // A fader without art still has to hide the scene change.
  if (!black_) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 1;
    t->rgba = {0, 0, 0, 255};
    t->name = "(fader black)";
    t->id = engine().assets().nextTextureId();
    // Kept for later passes, so the one-pixel texture and its id are made once per fader.
    black_ = std::move(t);
  }
  return black_;
}

void ScreenFader::onGui(GuiPass& pass) {
  // At speed 0.8 and a delta of 1/60 s one pass moves the opacity by about 0.013; the clamp stops
  // it at either end.
  a = std::clamp(a + FadingSpeed * static_cast<float>(FadingDirection) * engine().time().deltaTime, 0.0f, 1.0f);
  Color tint = pass.color();
  tint.a = a;
  pass.setColor(tint);
  pass.setDepth(Depth);
  Rect screen{0, 0, static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
  if (FadingTexture && FadingTexture->texture) pass.drawSprite(screen, *FadingTexture);
  else pass.drawTexture(screen, texture());
}

void ScreenFader::describe(Schema<ScreenFader>& s) {
  s.field("FadingTexture", &ScreenFader::FadingTexture);
  s.field("FadingSpeed", &ScreenFader::FadingSpeed, Range::positive(1000));
  s.field("a", &ScreenFader::a, Range::unit());
  s.field("Depth", &ScreenFader::Depth, Range::between(-1000000, 1000000));
  s.field("FadingDirection", &ScreenFader::FadingDirection, Range::between(-1, 1));
  s.hook("sceneLoaded", &ScreenFader::sceneLoaded);
}

}  // namespace cr
