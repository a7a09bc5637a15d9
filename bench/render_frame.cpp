// One rendered frame offscreen at 720 x 1080 (Mesa llvmpipe here; a real GPU is
// far quicker): the real main menu scene, and N sprites of one texture with a
// masked run and a few texts, to watch batching and the mask layer.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/GameComponents.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/backends/sdl/Offscreen.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace {

// Boots the game headless and hands the offscreen renderer over to the engine, which owns it from
// then on. Returns null when no renderer could be made, and both benchmarks then skip with an
// error instead of timing frames without drawing.
std::unique_ptr<cr::HeadlessRunner> bootDrawing(const std::filesystem::path& content) {
  cr::HeadlessOptions o;
  o.contentDir = content;
  auto h = std::make_unique<cr::HeadlessRunner>(o, cr::EngineServices{},
                                                [](cr::ComponentRegistry& r) { cr::registerGameComponents(r); });
  std::string why;
  // Taking the size from the runner's own options keeps the drawn picture and the engine's screen
  // the same size.
  auto r = cr::makeOffscreenRenderer({o.width, o.height, false, &h->log()}, &why);
  if (!r) return nullptr;
  h->engine().attachRenderer(std::move(r));
  return h;
}

void BM_RenderMainMenu(benchmark::State& state) {
  auto h = bootDrawing(std::filesystem::path(CHILLY_SOURCE_DIR) / "content");
  if (!h) {
    state.SkipWithError("no offscreen GL renderer");
    return;
  }
  h->engine().loadSceneNow("MainMenu");
  // Five untimed frames let the scene start and settle before timing.
  h->step(5);
  for (auto _ : state) h->step(1);
}
BENCHMARK(BM_RenderMainMenu)->Unit(benchmark::kMillisecond);

void BM_RenderSprites(benchmark::State& state) {
  auto h = bootDrawing(std::filesystem::path(CHILLY_SOURCE_DIR) / "content");
  if (!h) {
    state.SkipWithError("no offscreen GL renderer");
    return;
  }
  cr::Engine& e = h->engine();
  cr::SceneObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<cr::Camera>()->orthographicSize = 7.68f;
  cam->setPosition({0, 0, -10});
  cr::SpriteRef art = e.assets().sprite("common/indicator");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    cr::SceneObject* o = e.createObject("s" + std::to_string(i));
    auto* sr = o->addComponent<cr::SpriteRenderer>();
    sr->sprite = art;
    sr->sortingOrder = i % 7;
    // Every tenth sprite is masked. As 10 and 7 share no factor, the masked ones fall in all seven
    // sorting orders (0, 3, 6, 2 and so on), mixed with plain sprites.
    if (i % 10 == 0) sr->maskInteraction = cr::MaskInteraction::VisibleOutsideMask;
    // Twenty columns, rows going up from y -7: sprite 999 sits at x 4.5, y 7.7, while with 100
    // sprites the top row is at y -5.8.
    o->setPosition({static_cast<float>(i % 20) * 0.5f - 5, static_cast<float>(i / 20) * 0.3f - 7, 0});
  }
  cr::SceneObject* mask = e.createObject("mask");
  mask->addComponent<cr::SpriteMask>()->sprite = art;
  cr::SceneObject* canvas = e.createObject("canvas");
  canvas->addComponent<cr::Canvas>();
  for (int i = 0; i < 5; ++i) {
    cr::SceneObject* t = e.createObject("t" + std::to_string(i), canvas);
    // Spaced by the box height of 80, from y -200 to 120, so neighbouring texts don't share a
    // line.
    t->setLocalPosition({0, static_cast<float>(i) * 80 - 200, 0});
    auto* text = t->addComponent<cr::Text>();
    text->text = "Chilly Rolls " + std::to_string(i);
    text->size = {600, 80};
  }
  h->step(5);
  for (auto _ : state) h->step(1);
  // Only the N sprites count as items; the mask and the five texts are a fixed cost within each
  // frame, which weighs more per item at 100 than at 1000.
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RenderSprites)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
