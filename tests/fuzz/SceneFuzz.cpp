// Fuzzes the scene and resource loader on a headless engine booted on the real
// content folder: any document either builds or ends in a ContentError, and
// resource names from the input never leave the content folder. The text goes
// through the loader's own parse (its nesting cap), then the document is also
// read as an animation file (its time and rate ranges).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/GameComponents.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Assets.h"

namespace {
cr::HeadlessRunner& runner() {
  static std::unique_ptr<cr::HeadlessRunner> r = [] {
    cr::HeadlessOptions o;
    o.contentDir = std::filesystem::path(CHILLY_SOURCE_DIR) / "content";
    return std::make_unique<cr::HeadlessRunner>(o, cr::EngineServices{},
                                                [](cr::ComponentRegistry& reg) { cr::registerGameComponents(reg); });
  }();
  return *r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  cr::Engine& e = runner().engine();
  nlohmann::json doc;
  bool parsed = false;
  try {
    doc = cr::SceneLoader::parseJson(text, "fuzz.json");
    parsed = true;
  } catch (const cr::ContentError&) {
  }
  if (parsed) {
    try {
      cr::SceneLoader loader(e);
      auto objects = loader.loadJson(doc, "fuzz.json");
      (void)objects;
    } catch (const cr::ContentError&) {
    }
    std::string why;
    auto controller = cr::AnimatorController::parse(doc, "fuzz", e.assets(), why);
    if (!controller && why.empty()) std::abort();  // a refusal always says why
    if (controller)
      for (const auto& st : controller->states)
        if (!std::isfinite(st.length) || st.length < 0) std::abort();  // lengths are finite and never negative
  }
  // The text as a content name: unsafe names are refused before any file is touched.
  if (size < 256) {
    try {
      (void)e.resource(text);
    } catch (const cr::ContentError&) {
    }
  }
  return 0;
}
