// Numbers in content: every numeric field has a range, and a value outside it
// (or too large for the field's type) is refused at load with file, object,
// component and field named, before anything runs with it.
#include <gtest/gtest.h>

#include "../core/TestComponents.h"
#include "platform/backends/local/LocalServices.h"
#include "platform/content/ContentError.h"
#include "platform/content/SceneLoader.h"
#include "support/Fixture.h"

using namespace cr;
using namespace crtest;

namespace {

std::string loadError(const std::string& sceneJson, EngineConfig cfg = {}) {
  TempContent c;
  c.write("scenes/S.json", sceneJson);
  cfg.contentDir = c.dir();
  Engine e(cfg, withLocalDefaults({}));
  registerGameComponents(e.registry());
  registerTestComponents(e.registry());
  try {
    e.loadSceneNow("S");
  } catch (const ContentError& err) {
    EXPECT_TRUE(e.roots().empty()) << "a refused scene was kept";
    return err.what();
  }
  return "";
}

std::string oneComponent(const std::string& component) {
  return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

}  // namespace

TEST(ContentRanges, ValuesOutsideAFieldsRangeAreRefusedNamingTheField) {
  struct Case {
    std::string component;  // one component of object A, or a whole object with "name"
    const char* expect;
  } cases[] = {
      // Physics: sizes and masses the solver divides by or squares.
      {R"({"type": "CircleCollider2D", "radius": 1e20})",
       "component 'CircleCollider2D', field 'radius': expected a number above 0 and at most 1000, got 1e+20"},
      {R"({"type": "CircleCollider2D", "radius": 0})", "field 'radius': expected a number above 0"},
      {R"({"type": "BoxCollider2D", "size": [1, -2]})", "field 'size': expected a number above 0"},
      {R"({"type": "Rigidbody2D", "mass": -1})", "component 'Rigidbody2D', field 'mass'"},
      {R"({"type": "Rigidbody2D", "gravityScale": 1e300})", "field 'gravityScale': expected a number from -100 to 100"},
      // The camera: a zero size shows nothing; an aspect at or below 0 means the screen's, below -1 is nothing.
      {R"({"type": "Camera", "orthographicSize": 0})", "component 'Camera', field 'orthographicSize'"},
      {R"({"type": "Camera", "aspect": -5})", "component 'Camera', field 'aspect'"},
      // Times never negative, counts bounded, whole numbers never truncated.
      {R"({"type": "ParticleSystem", "startLifetime": -1})", "field 'startLifetime'"},
      {R"({"type": "ParticleSystem", "burstCount": 4294967297})",
       "field 'burstCount': expected a whole number from 0 to 10000, got 4294967297"},
      {R"({"type": "ParticleSystem", "maxParticles": 0})", "field 'maxParticles'"},
      {R"({"type": "ParticleSystem", "burstCount": 1.5})", "field 'burstCount': expected an integer"},
      {R"({"type": "BlinkEffect", "time": -0.5})", "component 'BlinkEffect', field 'time'"},
      {R"({"type": "ScreenFader", "FadingSpeed": 0})", "component 'ScreenFader', field 'FadingSpeed'"},
      {R"({"type": "AudioSource", "volume": 2})", "field 'volume': expected a number from 0 to 1"},
      {R"({"type": "Image", "color": [2, 0, 0]})", "field 'color': expected a number from 0 to 1"},
      {R"({"type": "Text", "fontSize": 0})", "component 'Text', field 'fontSize'"},
      // Inside a structured field, the part is named.
      {R"({"type": "RateGameSettings", "firstShowSettings": {"minSessiosnCount": -3}})",
       "field 'firstShowSettings.minSessiosnCount': expected a whole number from 0"},
  };
  for (auto& tc : cases) {
    std::string err = loadError(oneComponent(tc.component));
    EXPECT_NE(err.find(tc.expect), std::string::npos) << tc.component << "\n got: " << err << "\n wanted: " << tc.expect;
    EXPECT_NE(err.find("S.json: object 'A'"), std::string::npos) << err;
  }
}

TEST(ContentRanges, ObjectKeysHookArgumentsAndSettingsAreCheckedToo) {
  struct Case {
    std::string scene;
    const char* expect;
  } cases[] = {
      {R"({"objects": [{"name": "A", "position": [0, 1e300, 0]}]})", "object 'A', field 'position': expected a number"},
      {R"({"objects": [{"name": "A", "rotation": -1e9}]})", "object 'A', field 'rotation'"},
      {R"({"objects": [{"name": "A", "scale": 1e9}]})", "object 'A', field 'scale': expected a number from -1000 to 1000"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "scale": [1, 1e30]}]}]})", "object 'A/B', field 'scale'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}, {"type": "Clicker", "onClick":
          [{"target": "A", "component": "Recorder", "method": "Pick", "arg": 10000000000}]}]}]})",
       "field 'onClick': expected a whole number from -100000 to 100000, got 10000000000"},
  };
  for (auto& tc : cases) {
    std::string err = loadError(tc.scene);
    EXPECT_NE(err.find(tc.expect), std::string::npos) << tc.scene << "\n got: " << err << "\n wanted: " << tc.expect;
  }

  // A setting goes through the same range as the field it sets, named by its source.
  EngineConfig cfg;
  cfg.settings = {{"CircleCollider2D.radius", 1e20}};
  cfg.settingsLabel = "studio.json";
  std::string err = loadError(oneComponent(R"({"type": "CircleCollider2D", "radius": 0.2})"), cfg);
  EXPECT_NE(err.find("studio.json: object 'A', component 'CircleCollider2D', field 'radius': expected a number above 0"),
            std::string::npos)
      << err;
}

TEST(ContentRanges, TheRangesEdgesAreAccepted) {
  // The bounds themselves belong to the range; the shipped content loads (checked by start-up tests).
  EXPECT_EQ(loadError(oneComponent(R"({"type": "CircleCollider2D", "radius": 1000})")), "");
  EXPECT_EQ(loadError(oneComponent(R"({"type": "AudioSource", "volume": 0})")), "");
  EXPECT_EQ(loadError(oneComponent(R"({"type": "ParticleSystem", "burstCount": 10000, "maxParticles": 1})")), "");
  EXPECT_EQ(loadError(R"({"objects": [{"name": "A", "scale": 0, "position": [-100000, 100000]}]})"), "");
}
