/*
 * Drives a start-up progress bar: start() sets the scene up, and update() widens the bar's sprite
 * frame by frame until it has passed the limit, then hands over to whenFull(), which a subclass
 * supplies. Both look the sprite up through bar(), which reports a missing renderer a single time.
 * Without a renderer update() treats the bar as full at once, so a badly set up scene still moves
 * on.
 */
#include "shell/StartupBar.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace cr {

void StartupBar::start() {
  if (camera) camera->setAspect(kCameraAspect);
  if (loadingScene) loadingScene->setActive(true);
  if (game) game->setActive(false);
  if (SpriteRenderer* r = bar(); r && r->drawMode == DrawMode::Simple) {
    // A simple sprite ignores `size`, so its width could never grow: draw it
    // sliced at its present size instead.
    engine().log().error("StartupBar: progressBar '" + r->object().name() +
                         "' is drawn in simple mode; drawing it sliced so that it can grow");
    // Read while the mode is still Simple, so the sliced bar starts from the size the simple
    // sprite was drawn at.
    r->size = r->drawnSize();
    r->drawMode = DrawMode::Sliced;
  }
}

SpriteRenderer* StartupBar::bar() {
  SpriteRenderer* r = progressBar ? progressBar->getComponent<SpriteRenderer>() : nullptr;
  if (!r && !reported_) {
    reported_ = true;
    engine().log().error("StartupBar: progressBar has no SpriteRenderer; the bar counts as full");
  }
  return r;
}

void StartupBar::update() {
  SpriteRenderer* r = bar();
  if (r) {
    Vec2 size = r->drawnSize();
    if (size.x <= fillingLimit) {
      r->size = {size.x + engine().time().deltaTime, size.y};
      return;
    }
  }
  whenFull();
}

void StartupBar::describe(Schema<StartupBar>& s) {
  s.field("loadingScene", &StartupBar::loadingScene);
  s.field("game", &StartupBar::game);
  s.field("progressBar", &StartupBar::progressBar);
  s.field("fillingLimit", &StartupBar::fillingLimit, Range::nonNegative(1000));
  s.field("camera", &StartupBar::camera);
}

}  // namespace cr
