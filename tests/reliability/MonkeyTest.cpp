// A child's hands on every scene, then the autoplay finishing the visit from
// wherever they left the game: no crash, no sanitizer report, no dead end.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "app/Monkey.h"
#include "support/Fixture.h"

namespace {

TEST(Monkey, EveryScenePlaysOnAfterRandomHandsAndTheVisitStillFinishes) {
  const struct {
    const char* scene;
    uint64_t seed;
    bool visitAfter;  // the autoplay starts from the menu or the order screen, not from inside the workshop
  } cases[] = {{"MainMenu", 11, true}, {"LevelSelection", 12, true}, {"IceCreamMaking", 13, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    cr::app::resetGameState();
    auto runner = crtest::boot(crtest::contentDir(), {}, c.seed);
    runner->engine().loadSceneNow(c.scene);
    runner->step(2);
    const auto counts = cr::app::monkey(*runner, {90, c.seed});
    EXPECT_GT(counts.taps, 0);
    EXPECT_GT(counts.drags + counts.bursts + counts.twoFingers + counts.backs, 0);
    if (!c.visitAfter) continue;
    // The hands may have gone home or anywhere; the child plays a whole visit from there.
    cr::app::AutoplayPlan plan;
    plan.seed = c.seed;
    const auto result = cr::app::autoplay(*runner, plan);
    EXPECT_TRUE(result.finished) << "visit " << result.failedVisit << " phase " << result.failedPhase << ": "
                                 << result.failure;
  }
  cr::app::resetGameState();
}

}  // namespace
