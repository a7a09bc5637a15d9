// A tidy stage, checked where the child looks: at the end of every step of a
// whole visit (the next step on offer) every sprite that shows is whole inside
// the view, or is a backdrop that covers it; nothing is cut at an edge. At the
// cup, decoration and eating steps none of the workshop's tools or leftovers show.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/AutoplayRun.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/Fixture.h"

namespace {

struct Seen {
  std::string path, sprite;
  cr::Rect bounds;
};

// Sprites that draw something now: active, enabled, a sprite, not clear, not scaled away.
std::vector<Seen> visibleSprites(cr::Engine& e) {
  std::vector<Seen> out;
  e.forEachActive([&](cr::SceneObject& o) {
    auto* r = o.getComponent<cr::SpriteRenderer>();
    if (!r || !r->enabled() || !r->sprite || r->color.a < 0.02f) return true;
    cr::Rect b = r->worldBounds();
    if (b.w < 0.01f || b.h < 0.01f) return true;
    out.push_back({o.path(), r->sprite->name, b});
    return true;
  });
  return out;
}

}  // namespace

TEST(TidyStage, EveryStepShowsWholePiecesAndTheWorkshopIsClearedForTheCup) {
  cr::app::Options o;
  o.contentDir = crtest::contentDir();
  std::vector<std::string> warnings;
  auto runner = cr::app::openAutoplayRunner(o, cr::app::autoplayRunnerOptions(o, 5), warnings);
  cr::Engine& e = runner->engine();
  e.loadSceneNow("MainMenu");

  std::vector<std::string> problems;
  int looked = 0;
  cr::app::AutoplayPlan plan;
  plan.seed = 5;
  plan.onPhase = [&](const cr::app::PhaseTime& t) {
    cr::Camera* cam = e.mainCamera();
    if (!cam) return;
    const float hw = cam->halfWidth(), hh = cam->halfHeight(), slack = 0.03f;
    const cr::Vec3 c = cam->object().position();
    ++looked;
    for (const Seen& s : visibleSprites(e)) {
      const cr::Rect& b = s.bounds;
      const bool outside = b.x >= c.x + hw || b.x + b.w <= c.x - hw || b.y >= c.y + hh || b.y + b.h <= c.y - hh;
      const bool covers = b.x <= c.x - hw + slack && b.x + b.w >= c.x + hw - slack && b.y <= c.y - hh + slack &&
                          b.y + b.h >= c.y + hh - slack;
      const bool inside = b.x >= c.x - hw - slack && b.x + b.w <= c.x + hw + slack && b.y >= c.y - hh - slack &&
                          b.y + b.h <= c.y + hh + slack;
      if (!outside && !covers && !inside)
        problems.push_back("after " + t.phase + ": " + s.path + " (" + s.sprite + ") is cut at the view's edge");
      // Once the rolls are made, the tools and what they left on the plate are gone.
      if (t.phase == "scraping" || t.phase == "cup" || t.phase == "decoration" || t.phase == "eating") {
        for (const char* tool : {"machine/milk", "machine/sugar", "machine/vanilla", "process/spoon", "process/scraper",
                                 "process/cutting_line", "process/mixture_", "process/sheet_topping_"})
          if (s.sprite.starts_with(tool) && !outside)
            problems.push_back("after " + t.phase + ": the workshop's " + s.path + " (" + s.sprite + ") still shows");
      }
    }
  };
  auto result = cr::app::autoplay(*runner, plan);
  ASSERT_TRUE(result.finished) << result.failedPhase << ": " << result.failure;
  EXPECT_GE(looked, 10);
  for (const auto& p : problems) ADD_FAILURE() << p;
}
