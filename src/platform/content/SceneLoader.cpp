/*
 * Turns content JSON into a tree of objects in two passes, and runs the calls that content binds.
 * The first pass builds objects and components recursively and queues the components in pending_;
 * the second fills their fields, lays the settings over them and, when asked, looks for required
 * fields. The queue, the roots and the bindings belong to one load and are reset when the next
 * begins. Bound calls are checked in full as they are read, so raising them later needs few tests.
 * A fault leaves as a ContentError, and the objects built so far go with it.
 */
#include "platform/content/SceneLoader.h"

#include <sstream>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentFile.h"
#include "platform/core/Engine.h"

namespace cr {

namespace {

// Serves one component or object at a time: it carries the place that errors name and looks up
// references. It holds the roots by reference, so the loader's list must outlive it.
class FileContext : public LoadContext {
 public:
  FileContext(Engine& e, ContentLocation w, const std::vector<SceneObject*>& roots)
      : engine_(e), where_(std::move(w)), roots_(roots) {}
  Engine& engine() override { return engine_; }
  ContentLocation& where() override { return where_; }
  SceneObject* resolve(const std::string& path) override {
    if (!path.empty() && path[0] == '@') {
      // The cycle is looked for before the resource is asked for, so the error can show the chain
      // of files.
      if (std::string cycle = engine_.resourceCycle(path.substr(1)); !cycle.empty())
        fail("template reference '" + path + "' closes a cycle of resource files (" + cycle + ")");
      SceneObject* r = engine_.resource(path.substr(1));
      if (!r) fail("no resource '" + path + "'");
      return r;
    }
    // Walks the path one part at a time: for "Canvas/Bar" the first part is sought among the
    // roots, the next among the children of Canvas. Of two roots with the same name, the first
    // wins.
    SceneObject* cur = nullptr;
    std::stringstream ss(path);
    std::string part;
    bool first = true;
    while (std::getline(ss, part, '/')) {
      SceneObject* next = nullptr;
      if (first) {
        for (auto* r : roots_)
          if (r->name() == part) {
            next = r;
            break;
          }
      } else {
        next = cur->findChild(part);
      }
      if (!next) fail("reference '" + path + "' names no object");
      cur = next;
      first = false;
    }
    // An empty path yields no parts, so the loop never runs and nothing was found.
    if (!cur) fail("empty object reference");
    return cur;
  }

 private:
  Engine& engine_;
  ContentLocation where_;
  const std::vector<SceneObject*>& roots_;
};

// Reads one field's value, then holds it to the field's own rule, if any.
void loadChecked(const FieldInfo& f, Component& c, const json& value, LoadContext& ctx) {
  // The value is loaded first so that a wrong kind or range is reported before the rule sees it.
  f.load(c, value, ctx);
  if (f.check)
    if (std::string why = f.check(value, ctx); !why.empty()) ctx.fail(why);
}

// The keys build() accepts. A key it learns to read must be added here too, or objects that use it
// are refused as misspelt.
const char* const kObjectKeys[] = {"name", "tag", "active", "position", "rotation", "scale", "components", "children"};

}  // namespace

json SceneLoader::readJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
  std::string text, why;
  if (!readRegularFile(file, maxBytes, text, why))
    throw ContentError({file.string(), "", "", ""}, "cannot read the file: " + why);
  return parseJson(text, file.string());
}

namespace {
// A type of its own, so the nesting limit is told apart from the parser's exceptions and gets its
// own message.
struct TooDeep {};
}  // namespace

json SceneLoader::parseJson(const std::string& text, const std::string& label) {
  // The parser itself does not recurse, but what walks the document afterwards
  // may: a document nested deeper than any content needs is refused here.
  auto depthCheck = [](int depth, json::parse_event_t, json&) {
    if (depth > caps::kMaxJsonDepth) throw TooDeep{};
    return true;
  };
  try {
    return json::parse(text, depthCheck);
  } catch (const TooDeep&) {
    throw ContentError({label, "", "", ""},
                       "lists and objects nest deeper than " + std::to_string(caps::kMaxJsonDepth) + " levels");
  } catch (const json::exception& e) {
    // parse_error, and out_of_range for a number too large for a double ("1E400").
    throw ContentError({label, "", "", ""}, std::string("not valid JSON: ") + e.what());
  }
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::loadFile(const std::filesystem::path& file) {
  // The parsed document is a temporary that lives until loadJson returns, which is as long as the
  // queue points into it.
  return loadJson(readJsonFile(file), file.string());
}

std::vector<std::unique_ptr<SceneObject>> SceneLoader::loadJson(const json& doc, const std::string& fileLabel) {
  file_ = fileLabel;
  // A load that threw leaves its queue behind, with pointers to objects and JSON that are gone, so
  // the state is cleared here and not only at the end.
  pending_.clear();
  bindings_.clear();
  roots_.clear();
  ContentLocation top{file_, "", "", ""};
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    throw ContentError(top, "expected an object with an \"objects\" list");
  std::vector<std::unique_ptr<SceneObject>> out;
  for (auto& o : doc["objects"]) {
    out.push_back(build(o, nullptr, "", 1));
    roots_.push_back(out.back().get());
  }
  // By now every object of the file exists, so a field may refer to one that comes later in it.
  for (auto& p : pending_) {
    const TypeInfo* type = p.component->typeInfo();
    FileContext ctx(engine_, {file_, p.objectPath, type->name, ""}, roots_);
    ctx.bindings = &bindings_;
    for (auto& [key, value] : p.data->items()) {
      // build() has already used these two keys; they are not schema fields.
      if (key == "type" || key == "enabled") continue;
      ctx.where().field = key;
      const FieldInfo* f = type->findField(key);
      if (!f) ctx.fail("unknown field");
      loadChecked(*f, *p.component, value, ctx);
    }
    // Settings come after the file's own values and so override them. The required check follows,
    // and accepts a field given in either place.
    applySettings(*p.component, p.objectPath);
    if (checkRequired_) checkRequired(*type, *p.data, ctx);
  }
  pending_.clear();
  return out;
}

void SceneLoader::checkRequired(const TypeInfo& type, const json& data, LoadContext& ctx) {
  for (const auto& f : type.fields) {
    if (!f.required) continue;
    auto given = data.find(f.name);
    // A null or an empty list counts as not given; an empty string counts as given.
    const bool inFile = given != data.end() && !given->is_null() && !(given->is_array() && given->empty());
    if (inFile || engine_.config().settings.count(type.name + "." + f.name)) continue;
    ctx.where().field = f.name;
    ctx.fail("missing: the game cannot play without it");
  }
}

void SceneLoader::applySettings(Component& c, const std::string& objectPath) {
  const auto& settings = engine_.config().settings;
  if (settings.empty()) return;
  const TypeInfo* type = c.typeInfo();
  std::string prefix = type->name + ".";
  // The settings are sorted by key, so those of one type lie together from lower_bound on. The dot
  // in the prefix matters: "Image." matches "Image.fillAmount" but not a key of a type called
  // "ImageGroup".
  for (auto it = settings.lower_bound(prefix); it != settings.end() && it->first.rfind(prefix, 0) == 0; ++it) {
    std::string field = it->first.substr(prefix.size());
    // The place names the settings as the source, not the scene file, since that is where a bad
    // value must be mended.
    FileContext ctx(engine_, {engine_.config().settingsLabel, objectPath, type->name, field}, roots_);
    const FieldInfo* f = type->findField(field);
    if (!f) ctx.fail("unknown field in setting '" + it->first + "'");
    loadChecked(*f, c, it->second, ctx);
  }
}

std::unique_ptr<SceneObject> SceneLoader::build(const json& o, SceneObject* parent, const std::string& parentPath,
                                                int depth) {
  ContentLocation where{file_, parentPath, "", ""};
  auto fail = [&](const std::string& field, const std::string& what) {
    where.field = field;
    throw ContentError(where, what);
  };
  // Roots have depth 1, so with a limit of 64 an object at depth 65 is refused before the
  // recursion goes further.
  if (depth > kMaxObjectDepth) fail("children", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
  if (!o.is_object()) fail("", "expected an object description");
  if (!o.contains("name") || !o["name"].is_string()) fail("name", "every object needs a name (a string)");
  std::string name = o["name"].get<std::string>();
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  where.objectPath = path;
  for (auto& [k, v] : o.items()) {
    bool known = false;
    for (const char* key : kObjectKeys) known = known || k == key;
    if (!known) fail(k, "unknown object key");
  }
  auto obj = std::make_unique<SceneObject>(engine_, name);
  obj->lifecycleLive_ = false;
  obj->parent_ = parent;
  // The context takes a copy of the place. From here on, the value loaders report through
  // ctx.where(), while the local fail() uses `where`, so the two are set separately.
  FileContext ctx(engine_, where, roots_);
  if (o.contains("tag")) {
    ctx.where().field = "tag";
    std::string tag;
    FieldTraits<std::string>::load(tag, o["tag"], ctx);
    obj->setTag(tag);
  }
  if (o.contains("active")) {
    ctx.where().field = "active";
    FieldTraits<bool>::load(obj->active_, o["active"], ctx);
  }
  // Positions and angles of any sane size; a scale of 0 is a popup waiting to grow.
  ctx.range = Range::coordinate();
  if (o.contains("position")) {
    ctx.where().field = "position";
    FieldTraits<Vec3>::load(obj->localPos_, o["position"], ctx);
  }
  if (o.contains("rotation")) {
    ctx.where().field = "rotation";
    FieldTraits<float>::load(obj->localRot_, o["rotation"], ctx);
  }
  if (o.contains("scale")) {
    ctx.where().field = "scale";
    ctx.range = Range::between(-1000, 1000);
    if (o["scale"].is_number()) {
      // A single number scales x and y and leaves z at 1, so 2 gives {2, 2, 1}.
      float s = detail::number(o["scale"], ctx);
      obj->localScale_ = {s, s, 1};
    } else {
      obj->localScale_ = {1, 1, 1};
      FieldTraits<Vec3>::load(obj->localScale_, o["scale"], ctx);
      // The loader sets z to 0 when a list has two numbers, which suits a position but would
      // flatten a scale; [2, 3] becomes {2, 3, 1}.
      if (o["scale"].size() == 2) obj->localScale_.z = 1;
    }
  }
  if (o.contains("components")) {
    if (!o["components"].is_array()) fail("components", "expected a list");
    for (auto& c : o["components"]) {
      where.field = "";
      where.component = "";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        fail("components", "every component needs a \"type\" (a string)");
      std::string typeName = c["type"].get<std::string>();
      where.component = typeName;
      const TypeInfo* type = engine_.registry().find(typeName);
      if (!type) fail("type", "unknown component type");
      auto comp = type->create();
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean()) fail("enabled", "expected true or false");
        comp->enabled_ = c["enabled"].get<bool>();
      }
      Component* raw = obj->attach(std::move(comp), type);
      // The queue holds plain pointers: the object owns the component, and the caller's document
      // owns the JSON.
      pending_.push_back({raw, &c, path});
    }
    where.component = "";
  }
  if (o.contains("children")) {
    if (!o["children"].is_array()) fail("children", "expected a list");
    // Children are built after their parent's components are queued, so fields are later filled
    // parent first.
    for (auto& ch : o["children"]) obj->children_.push_back(build(ch, obj.get(), path, depth + 1));
  }
  return obj;
}

// Reads a list of bound calls and settles target, component, hook and argument type now, so a bad
// binding fails the load and not the click.
void FieldTraits<Callbacks>::load(Callbacks& out, const json& v, LoadContext& ctx) {
  if (!v.is_array()) ctx.fail("expected a list of calls");
  out.clear();
  for (auto& call : v) {
    if (!call.is_object() || !call.contains("target") || !call.contains("method") || !call["target"].is_string() ||
        !call["method"].is_string())
      ctx.fail("each call needs \"target\" (object path) and \"method\"");
    HookCall hc;
    SceneObject* target = ctx.resolve(call["target"].get<std::string>());
    hc.target = target;
    std::string method = call["method"].get<std::string>();
    std::string comp =
        call.contains("component") && call["component"].is_string() ? call["component"].get<std::string>() : "SceneObject";
    const json arg = call.contains("arg") ? call["arg"] : json();
    if (comp == "SceneObject") {
      if (method != "SetActive" || !arg.is_boolean())
        ctx.fail("the object itself offers only SetActive with a true/false arg");
      // The largest index stands for the object itself; invoke() tests for the same value.
      hc.componentIndex = static_cast<size_t>(-1);
      hc.arg = arg.get<bool>();
      out.add(std::move(hc));
      continue;
    }
    const TypeInfo* type = ctx.engine().registry().find(comp);
    if (!type) ctx.fail("unknown component type '" + comp + "' in a call");
    const HookInfo* hook = type->findHook(method);
    if (!hook) ctx.fail("component '" + comp + "' has no hook '" + method + "'");
    bool found = false;
    // The position is stored, not a pointer, so a template copy need only remap the target. The
    // first component of exactly this type is taken.
    for (size_t i = 0; i < target->components().size(); ++i)
      if (target->components()[i]->typeInfo() == type) {
        hc.componentIndex = i;
        found = true;
        break;
      }
    if (!found) ctx.fail("object '" + call["target"].get<std::string>() + "' has no component '" + comp + "'");
    hc.hook = hook;
    // The stored type must match the hook's parameter, because the hook's wrapper takes it out
    // with std::get, which throws on any other.
    switch (hook->arg) {
      case HookArgKind::None: break;
      case HookArgKind::Bool:
        if (!arg.is_boolean()) ctx.fail("hook '" + method + "' takes true or false");
        hc.arg = arg.get<bool>();
        break;
      case HookArgKind::Int:
        if (!arg.is_number_integer()) ctx.fail("hook '" + method + "' takes an integer");
        // The range in force belongs to the field holding the list, so it is swapped for the read
        // and then put back.
        hc.arg = detail::withRange(ctx, Range::coordinate(), [&] { return detail::integer(arg, ctx); });
        break;
      case HookArgKind::Float:
        if (!arg.is_number()) ctx.fail("hook '" + method + "' takes a number");
        hc.arg = detail::withRange(ctx, Range::coordinate(), [&] { return detail::number(arg, ctx); });
        break;
      case HookArgKind::String:
        if (!arg.is_string()) ctx.fail("hook '" + method + "' takes a string");
        hc.arg = arg.get<std::string>();
        break;
      case HookArgKind::Object:
        // A missing arg reads as null too, so the hook then receives a null object.
        if (arg.is_null()) {
          hc.arg = Ref<SceneObject>();
        } else {
          if (!arg.is_string()) ctx.fail("hook '" + method + "' takes an object path");
          hc.arg = Ref<SceneObject>(ctx.resolve(arg.get<std::string>()));
        }
        break;
    }
    if (hook->check)
      if (std::string why = hook->check(arg, ctx); !why.empty()) ctx.fail("hook '" + method + "': " + why);
    if (ctx.bindings) {
      // For example "SwitchScene.ChangeScene", then "SwitchScene.ChangeScene(2)". SetActive calls
      // on an object have left the loop before this and are not listed.
      ctx.bindings->push_back(comp + "." + method);
      if (!arg.is_null()) ctx.bindings->push_back(comp + "." + method + "(" + arg.dump() + ")");
    }
    out.add(std::move(hc));
  }
}

void Callbacks::invoke() const {
  auto copy = calls_;  // a call may change the list (or destroy its owner)
  for (auto& c : copy) {
    // Listeners added by code have no target, so they must run before the target test, which would
    // skip them.
    if (c.listener) {
      c.listener();
      continue;
    }
    SceneObject* t = c.target.get();
    if (!t) continue;
    if (c.componentIndex == static_cast<size_t>(-1)) {
      t->setActive(std::get<bool>(c.arg));
      continue;
    }
    // An earlier call may have removed components since the index was stored, so it is checked
    // again at each call.
    if (c.componentIndex >= t->components().size()) continue;
    Component* comp = t->components()[c.componentIndex].get();
    if (comp->isBeingRemoved() || !c.hook) continue;
    c.hook->call(*comp, c.arg);
  }
}

}  // namespace cr
