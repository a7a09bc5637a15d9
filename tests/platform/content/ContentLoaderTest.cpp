// The content loader: scene files refused with a precise message, settings over
// scene-configured fields, and names that cannot reach outside the content folder.
#include <gtest/gtest.h>

#include "platform/backends/local/LocalServices.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentPath.h"
#include "platform/content/Settings.h"
#include "platform/core/TestComponents.h"
#include "platform/render/Assets.h"
#include "support/Fixture.h"

using namespace cr;
using namespace crtest;

// Each row is loaded into its own engine, and three things must hold: the load throws, the message
// holds the wanted text, and no object stays in the scene.
TEST(Content, BadFilesAreRefusedWithAPreciseMessage) {
  // `json` is the whole text of scenes/S.json, and `expect` is a fragment to look for, not the
  // full message. Nested objects are named by path, so B inside A appears as 'A/B'. List entries
  // count from zero: in ["A", 3] the number is 'list[1]'.
  struct Case {
    const char* json;
    const char* expect;
  } cases[] = {
      {"{\"objects\": [", "S.json: not valid JSON"},
      {"{\"things\": []}", "S.json: expected an object with an \"objects\" list"},
      {R"({"objects": [{"components": []}]})", "field 'name': every object needs a name"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "object 'A', field 'colour': unknown object key"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "object 'A', component 'Nope', field 'type': unknown component type"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "speedy": 1}]}]}]})",
       "object 'A/B', component 'Recorder', field 'speedy': unknown field"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speed": "fast"}]}]})",
       "object 'A', component 'Recorder', field 'speed': expected a number, got string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "A/Missing"}]}]})",
       "object 'A', component 'Recorder', field 'other': reference 'A/Missing' names no object"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "buddy": "B"}]}, {"name": "B"}]})",
       "field 'buddy': object 'B' has no component of the field's type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "list": ["A", 3]}]}]})",
       "field 'list[1]': expected an object path, got number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "tint": [1, 0]}]}]})",
       "field 'tint': expected [r, g, b] or [r, g, b, a]"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Clicker", "onClick": [{"target": "A", "component": "Recorder", "method": "Click"}]}]}]})",
       "field 'onClick': object 'A' has no component 'Recorder'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "no/such"}]}]})",
       "component 'SpriteRenderer', field 'sprite': no sprite 'no/such'"},
  };
  for (auto& tc : cases) {
    TempContent c;
    c.write("scenes/S.json", tc.json);
    auto h = boot(c.dir());
    // Without this step, Recorder and Clicker would be unknown types, and the rows about their
    // fields would fail on the type instead.
    registerTestComponents(h->engine().registry());
    try {
      h->engine().loadSceneNow("S");
      // Reached only when the load did not throw. ADD_FAILURE records the failure without leaving
      // the test, so the remaining rows still run.
      ADD_FAILURE() << "accepted: " << tc.json;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(tc.expect), std::string::npos) << e.what() << "\n wanted: " << tc.expect;
      // Most fragments leave out the file name, so it is checked here for every row.
      EXPECT_NE(std::string(e.what()).find("S.json"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(h->engine().roots().empty()) << "a half-loaded scene was kept for " << tc.json;
  }
}

TEST(Content, SettingsOverrideSceneConfiguredFieldsAndBadOnesNameTheSetting) {
  TempContent c;
  c.write("scenes/S.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "scene", "speed": 1}]}]})");
  // The key "// note" has no dot and must still load from a file, whereas the argument "noDot=1"
  // is refused further down.
  c.write("settings.json", R"({"// note": "studio values", "Recorder.label": "studio", "Recorder.speed": 3})");
  SettingsMap settings;
  loadSettingsFile(c.dir() / "settings.json", settings);
  // Order matters: the argument goes into the same map after the file, so 4.5 replaces the file's
  // 3, which would itself have replaced the scene's 1. The label has no argument and keeps the
  // file's "studio".
  applySettingArgument("Recorder.speed=4.5", settings);
  applySettingArgument("Recorder.flag=true", settings);
  EXPECT_EQ(settings["Recorder.label"], "studio");
  EngineConfig cfg;
  cfg.contentDir = c.dir();
  cfg.settings = settings;
  Engine e(cfg, defaultLocalServices());
  registerTestComponents(e.registry());
  e.loadSceneNow("S");
  auto* r = e.find("A")->getComponent<Recorder>();
  EXPECT_EQ(r->label, "studio");
  EXPECT_FLOAT_EQ(r->speed, 4.5f);
  EXPECT_TRUE(r->flag);

  // An argument needs both parts: a dot in the key and an equals sign before the value.
  EXPECT_THROW(applySettingArgument("noDot=1", settings), ContentError);
  EXPECT_THROW(applySettingArgument("Recorder.speed", settings), ContentError);
  // Recorder describes no field 'nope'. That shows up only when the scene is loaded, and the
  // message then opens with settingsLabel where a scene error would have S.json.
  cfg.settings = {{"Recorder.nope", 1}};
  cfg.settingsLabel = "my-settings.json";
  Engine bad(cfg, defaultLocalServices());
  registerTestComponents(bad.registry());
  try {
    bad.loadSceneNow("S");
    ADD_FAILURE() << "accepted an unknown setting";
  } catch (const ContentError& err) {
    EXPECT_NE(std::string(err.what()).find("my-settings.json: object 'A', component 'Recorder', field 'nope'"),
              std::string::npos)
        << err.what();
  }
}

TEST(Content, NamesCannotReachOutsideTheContentFolder) {
  // The refused forms are the empty name, an absolute path, parent, empty and dot segments, a
  // backslash and a line break. "art/../../x" enters one folder and climbs two, so it ends
  // outside.
  for (const char* bad : {"", "/etc/passwd", "../secret", "art/../../x", "a//b", "./a", "a/.", "a\\b", "a\nb"})
    EXPECT_FALSE(isSafeContentName(bad)) << bad;
  // Spaces are allowed, even at the end. "a..b" passes because its dots are part of a longer
  // segment, so a plain search for ".." would be too strict.
  for (const char* good : {"order/till", "Milk ", "cash register", "process/roll_kiwi_0", "a..b"})
    EXPECT_TRUE(isSafeContentName(good)) << good;

  TempContent c;
  // The file really exists beside the art folder, so the refusal cannot be put down to a missing
  // sprite.
  c.write("secret.png", "not really");
  c.write("scenes/S.json",
          R"({"objects": [{"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "../secret"}]}]})");
  c.write("scenes/R.json", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "other": "@../scenes/S"}]}]})");
  auto h = boot(c.dir());
  registerTestComponents(h->engine().registry());
  try {
    h->engine().loadSceneNow("S");
    ADD_FAILURE() << "a sprite outside content/art was accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("must stay inside content/art"), std::string::npos) << e.what();
  }
  EXPECT_THROW(h->engine().loadSceneNow("R"), ContentError);
  // Asked directly, the asset lookups answer with null or an empty result, where the scene loader
  // throws.
  EXPECT_EQ(h->engine().assets().sprite("../secret"), nullptr);
  EXPECT_TRUE(h->engine().assets().audioFile("../../etc/passwd").empty());

  // Written only now because boot reads the build list: here boot itself throws, before a scene is
  // asked for.
  c.write("scenes/build.json", R"({"scenes": ["../S"]})");
  EXPECT_THROW(crtest::boot(c.dir()), ContentError);
}
