// The shared start-up bar of LoadingScene and ThirdAd. When the scene starts
// it sets its camera's aspect to 2:3, shows the start-up panel and hides the
// game behind it. Every frame it reads the drawn width of the bar's sprite
// (sliced or tiled): at or below `fillingLimit` the width grows by the frame's
// game delta (one world unit per second); above it the bar is full and the
// component's own end action runs (every frame from then on).
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class Camera;
class SpriteRenderer;

class StartupBar : public Component {
 public:
  Ref<SceneObject> loadingScene;  // the start-up panel
  Ref<SceneObject> game;          // the content behind it
  Ref<SceneObject> progressBar;   // sprite in sliced or tiled mode
  float fillingLimit = 0;
  Ref<Camera> camera;

  static constexpr float kCameraAspect = 0.6666667f;

  void start() override;
  void update() override;

  static void describe(Schema<StartupBar>& s);

 protected:
  virtual void whenFull() = 0;

 private:
  SpriteRenderer* bar();
  bool reported_ = false;
};

}  // namespace cr
