// The full-screen fader: an immediate-mode GUI member that, on every GUI pass
// (a layout and a repaint pass per frame, plus a pair per input event), moves
// its opacity `a` by FadingSpeed x FadingDirection x the frame's game delta,
// clamps it to 0..1, sets the GUI tint's alpha to it and the GUI depth to
// Depth, and draws FadingTexture over the whole screen. A new fader starts
// covered and clears: 0.625 s at the default speed with no input.
//
// The fade sequences cover through cover(), which counts the requests, so a
// fade-only sequence can clear the screen again at its end unless a later
// sequence (a fade-and-load, say) has asked to cover since.
//
// The fader that woke most recently is the live one, kept in the engine's
// state (`keptInstance<ScreenFader>(e)`); none once its object is gone.
#pragma once
#include "platform/content/Schema.h"
#include "platform/render/SpriteField.h"

namespace cr {

class ScreenFader : public Component {
 public:
  SpriteRef FadingTexture;   // its texture is stretched over the screen; none: plain black
  float FadingSpeed = 0.8f;  // opacity per game second; also the fade sequences' real-time wait
  float a = 1.0f;            // 0 clear .. 1 covered
  int Depth = -1000;         // smaller draws on top
  int FadingDirection = -1;  // -1 clears, +1 covers

  // Content hook: sets the direction.
  void sceneLoaded(int direction) { FadingDirection = direction; }

  // Starts covering; returns this request's number.
  int cover() {
    FadingDirection = 1;
    return ++covers_;
  }
  // Starts clearing, unless another cover request came after `request`.
  void uncover(int request) {
    if (request == covers_) FadingDirection = -1;
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onGui(GuiPass& pass) override;

  static void describe(Schema<ScreenFader>& s);

 private:
  std::shared_ptr<const Texture> texture();
  std::shared_ptr<const Texture> black_;
  int covers_ = 0;
};

}  // namespace cr
