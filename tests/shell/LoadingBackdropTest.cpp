// The real loading scene fills the view like every other scene: at each point
// of the camera's view (a fine grid and its very edges) some drawn picture has
// an opaque pixel, so the camera's clear colour never shows as bars or gaps.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "support/Fixture.h"

using namespace cr;

namespace {

// A picture as it lies in the world: its rectangle and the part of its texture drawn over it.
struct Drawn {
  std::string path;
  Rect world;
  SpriteRef sprite;
};

// Whether the sprite is opaque at (u, v), 0..1 across its rectangle from the lower-left.
bool opaqueAt(const Sprite& s, float u, float v) {
  if (!s.texture || s.w <= 0 || s.h <= 0) return false;
  const auto& px = s.texture->pixels();
  int col = std::min(s.w - 1, static_cast<int>(u * static_cast<float>(s.w)));
  int row = std::min(s.h - 1, static_cast<int>((1 - v) * static_cast<float>(s.h)));
  size_t i =
      (static_cast<size_t>(s.y + row) * static_cast<size_t>(s.texture->width) + static_cast<size_t>(s.x + col)) * 4 + 3;
  return i < px.size() && px[i] >= 250;
}

// Opaque, whole pictures that draw now: simple UI images and sprites at full alpha.
std::vector<Drawn> drawnPictures(Engine& e) {
  std::vector<Drawn> out;
  e.forEachActive([&](SceneObject& o) {
    if (auto* img = o.getComponent<Image>(); img && img->enabled() && img->sprite && img->canvas() &&
                                             img->type == ImageType::Simple && img->drawnColor().a >= 0.99f) {
      Rect r = img->drawRect();
      Vec3 a = o.transformPoint({r.x, r.y, 0}), b = o.transformPoint({r.x + r.w, r.y + r.h, 0});
      out.push_back(
          {o.path(), {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)}, img->sprite});
    }
    if (auto* r = o.getComponent<SpriteRenderer>();
        r && r->enabled() && r->sprite && r->drawMode == DrawMode::Simple && r->color.a >= 0.99f)
      out.push_back({o.path(), r->worldBounds(), r->sprite});
    return true;
  });
  return out;
}

}  // namespace

TEST(LoadingBackdrop, TheLoadingSceneCoversTheWholeViewToItsEdges) {
  auto h = crtest::boot(crtest::contentDir());
  Engine& e = h->engine();
  e.loadSceneNow("LoadingScene");
  h->step();
  ASSERT_EQ(e.activeScene(), "LoadingScene");
  Camera* cam = e.mainCamera();
  ASSERT_NE(cam, nullptr);
  const Vec3 c = cam->object().position();
  const float hw = cam->halfWidth(), hh = cam->halfHeight();
  EXPECT_NEAR(hw / hh, 2.0f / 3.0f, 1e-3f) << "the game's view is 2:3";
  const std::vector<Drawn> pictures = drawnPictures(e);
  ASSERT_FALSE(pictures.empty());

  // A grid over the view whose outer rows and columns sit a tenth of a pixel inside its edges.
  const float inset = 0.1f * 2 * hh / static_cast<float>(e.screenHeight());
  const int cols = 64, rows = 96;
  int bare = 0;
  std::ostringstream where;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      Vec2 p{c.x - hw + inset + (2 * (hw - inset)) * static_cast<float>(i) / cols,
             c.y - hh + inset + (2 * (hh - inset)) * static_cast<float>(j) / rows};
      bool covered = false;
      for (const Drawn& d : pictures)
        if (d.world.contains(p) && opaqueAt(*d.sprite, (p.x - d.world.x) / d.world.w, (p.y - d.world.y) / d.world.h)) {
          covered = true;
          break;
        }
      if (!covered && ++bare <= 8) where << " (" << p.x << ", " << p.y << ")";
    }
  EXPECT_EQ(bare, 0) << "points of the view where the camera's clear colour shows:" << where.str();
}
