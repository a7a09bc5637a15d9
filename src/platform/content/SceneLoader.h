// Builds scene objects from content JSON (scenes/*.json, resources/*.json):
//
//   { "objects": [ { "name": "Bar", "tag": "", "active": true,
//                    "position": [0, 1, 0], "rotation": 0, "scale": [1, 1, 1],
//                    "components": [ { "type": "Image", "enabled": true, "fillAmount": 0 } ],
//                    "children": [ ... ] } ] }
//
// Objects and components are created first, then every field is read, so a
// reference may point anywhere in the file ("Canvas/Bar") or at a resource
// ("@templates/Banknote"). Any fault throws ContentError naming the file, the
// object path, the component and the field; nothing of a failed file is kept.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ContentFile.h"
#include "platform/content/Schema.h"

namespace cr {

class Engine;

class SceneLoader {
 public:
  explicit SceneLoader(Engine& engine) : engine_(engine) {}

  // With `on`, a component without a field its type requires (FieldInfo::required)
  // fails the load; the start-up check turns it on for the scenes of the build.
  void checkRequiredFields(bool on) { checkRequired_ = on; }

  // The methods the last file loaded binds (see LoadContext::bindings).
  const std::vector<std::string>& bindings() const { return bindings_; }

  // Reads and builds a file; the objects are returned without lifecycle calls.
  std::vector<std::unique_ptr<SceneObject>> loadFile(const std::filesystem::path& file);
  std::vector<std::unique_ptr<SceneObject>> loadJson(const json& doc, const std::string& fileLabel);

  // Reads a content JSON file: a regular file within the size cap, nested no
  // deeper than caps::kMaxJsonDepth. Throws ContentError naming the file.
  static json readJsonFile(const std::filesystem::path& file, std::size_t maxBytes = caps::kContentJsonBytes);
  // Parses JSON text under the same depth cap; `label` names its source in the error.
  static json parseJson(const std::string& text, const std::string& label);

  // Objects inside objects: the deepest a scene or resource file may nest them
  // (the game's own go 6 deep; the scene walks recurse once per level).
  static constexpr int kMaxObjectDepth = 64;

 private:
  struct Pending {
    Component* component;
    const json* data;
    std::string objectPath;
  };
  void applySettings(Component& c, const std::string& objectPath);
  void checkRequired(const TypeInfo& type, const json& data, LoadContext& ctx);
  std::unique_ptr<SceneObject> build(const json& obj, SceneObject* parent, const std::string& parentPath, int depth);
  Engine& engine_;
  std::string file_;
  std::vector<Pending> pending_;
  std::vector<SceneObject*> roots_;
  bool checkRequired_ = false;
  std::vector<std::string> bindings_;
};

}  // namespace cr
