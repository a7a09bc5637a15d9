/*
 * Owns the scene tree and the modules around it, and drives them all one frame at a time. Scenes,
 * resources and copies are built detached first, then linked into the tree and woken through
 * runLifecycleFor. Starts, component removals, object destruction and scene changes requested
 * during a frame are queued, and frame() carries them out at fixed points, so game code can ask
 * for them from inside a callback. Lookups by name and type read cached lists that are rebuilt
 * when the structure counter moves, so code here that links, unlinks or retires objects must call
 * structureChanged().
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <utility>
#include <cassert>
#include <stdexcept>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/adsdk/PrimaryAdSdk.h"
#include "platform/adsdk/SecondAdSdk.h"
#include "platform/clock/Clock.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentFile.h"
#include "platform/content/ContentPath.h"
#include "platform/content/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/lang/Strings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlGate.h"
#include "platform/net/UrlOpener.h"
#include "platform/net/Connectivity.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/physics/Physics.h"
#include "platform/render/Assets.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/sequence/SequenceRunner.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Text.h"
#include "platform/core/BuiltinComponents.h"
#include "platform/core/WorkerPool.h"

namespace cr {

namespace {
// The resource the grown-up check is made from, on first need.
constexpr const char* kGrownUpCheck = "GrownUpCheck";
}  // namespace

EngineServices::EngineServices() = default;
EngineServices::EngineServices(EngineServices&&) noexcept = default;
EngineServices& EngineServices::operator=(EngineServices&&) noexcept = default;
EngineServices::~EngineServices() = default;

// The device layout comes from the device size only when both of its sides are positive; a
// configured 1080 by 0 falls back to a layout built around the screen size.
Engine::Engine(EngineConfig config, EngineServices services)
    : config_(std::move(config)),
      services_(std::move(services)),
      random_(config_.seed),
      device_(config_.deviceWidth > 0 && config_.deviceHeight > 0
                  ? layOutDevice(config_.deviceWidth, config_.deviceHeight)
                  : layOutAroundView(config_.screenWidth, config_.screenHeight)) {
  // Has to come before the lines below, which dereference the ad networks and the audio device
  // without checking them.
  requireServices();
  // A tap on an ad's creative leaves the game the one way there is.
  services_.primaryAds->setAddressOpener([this](const std::string& url) { openUrl(url); });
  services_.secondAds->setAddressOpener([this](const std::string& url) { openUrl(url); });
  // device_ already holds this layout; the call is here to hand its size to the ad networks.
  setDeviceLayout(device_);
  registry_ = std::make_unique<ComponentRegistry>();
  registerBuiltinComponents(*registry_);
  sequences_ = std::make_unique<SequenceRunner>(time_, log_);
  tweens_ = std::make_unique<TweenRunner>();
  // Made before the assets, which are given a plain pointer to it.
  workers_ = std::make_unique<WorkerPool>();
  assets_ = std::make_unique<Assets>(config_.contentDir, log_, workers_.get());
  audio_ = std::make_unique<Audio>(*services_.audio, *assets_, log_, time_);
  physics_ = std::make_unique<Physics>(*this);
  input_ = std::make_unique<Input>(*this);
  gui_ = std::make_unique<Gui>(*this);
  resourceHolder_ = std::make_unique<SceneObject>(*this, "(resources)");
  // Resource objects hang under this inactive holder, which is not in roots_, so walks of the
  // active scene do not meet them.
  resourceHolder_->active_ = false;
  loadBuildOrder();
  // The grown-up check can be asked for over any scene.
  keepResourceReady(kGrownUpCheck);
}

void Engine::requireServices() const {
  // A missing service is the caller's mistake, found before anything runs.
  const std::pair<bool, const char*> given[] = {{services_.prefs != nullptr, "preference store"},
                                                {services_.http != nullptr, "HTTP client"},
                                                {services_.connectivity != nullptr, "connectivity"},
                                                {services_.urls != nullptr, "URL opener"},
                                                {services_.clock != nullptr, "clock"},
                                                {services_.audio != nullptr, "audio device"},
                                                {services_.primaryAds != nullptr, "primary ad network"},
                                                {services_.secondAds != nullptr, "second ad network"}};
  // Throws for the first gap in the order of the table, so two missing services show up one after
  // the other.
  for (auto& [present, what] : given)
    if (!present) throw std::invalid_argument(std::string("Engine: no ") + what + " was given");
}

Engine::~Engine() {
  // Scene objects first (their components may still talk to modules), then modules.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) destroyNow(it->get());
  roots_.clear();
  structureChanged();
  resourceRoots_.clear();
  resourceHolder_.reset();
  renderer_.reset();
  // Listeners run when the scene objects, resource objects and renderer are gone but the modules
  // and services still exist, so they must not look for anything in the scene.
  for (auto& l : teardownListeners_) l();
  // The game's state may hold what the modules and services made (an ad object).
  state_.clear();
}

Strings& Engine::strings() {
  if (!strings_) {
    // Loaded into a local first: if load throws, strings_ stays empty and the next call tries
    // again instead of returning a half-filled table.
    auto s = std::make_unique<Strings>(log_);
    s->load(config_.contentDir / "strings");
    strings_ = std::move(s);
  }
  return *strings_;
}

// Returns false, changing nothing, when there is no table for the code. Asking for the current
// language succeeds without redrawing any text.
bool Engine::setLanguage(const std::string& code) {
  Strings& s = strings();
  if (!s.table(code)) return false;
  if (code == s.language()) return true;
  audio_->setVoiceLanguage(code == Strings::kFallback ? std::string() : code);
  s.select(code);
  // The texts shown now are drawn again; the others take the language as they are enabled.
  for (Text* t : findObjectsOfType<Text>()) t->refresh();
  return true;
}

void Engine::attachRenderer(std::unique_ptr<Renderer> r) {
  renderer_ = std::move(r);
  // Decoding ahead follows the renderer: a null renderer turns it off again, and prepareScene then
  // does nothing.
  assets_->setDecodeAhead(renderer_ != nullptr);
}

void Engine::prepareScene(const std::string& name) {
  if (!assets_->decodeAhead()) return;
  // An unknown name is ignored silently here, since preparing is only a head start; loadScene is
  // what logs the error.
  if (std::find(buildOrder_.begin(), buildOrder_.end(), name) == buildOrder_.end()) return;
  assets_->prepareScene(name, sceneFile(name), true, readyResources_);
}

void Engine::keepResourceReady(const std::string& name) {
  // Each name is kept once, however often it is asked for.
  if (std::find(readyResources_.begin(), readyResources_.end(), name) == readyResources_.end())
    readyResources_.push_back(name);
}

bool Engine::preparingAhead() const { return assets_->workAhead() || audio_->preparing(); }

void Engine::setScreenSize(int w, int h) { setDeviceLayout(layOutAroundView(w, h)); }

void Engine::setDeviceSize(int w, int h) { setDeviceLayout(layOutDevice(w, h)); }

void Engine::setDeviceLayout(const DeviceLayout& d) {
  device_ = d;
  // The networks lay their creatives out over the whole device.
  services_.primaryAds->setScreenDp(d.widthDp(), d.heightDp());
  services_.secondAds->setScreenDp(d.widthDp(), d.heightDp());
}

void Engine::loadBuildOrder() {
  // Scene names become file names: refuse any that would leave content/scenes.
  auto file = config_.contentDir / "scenes" / "build.json";
  // Without the file the build order stays empty, and both loadScene overloads then refuse every
  // request.
  if (!pathExists(file)) return;
  json doc = SceneLoader::readJsonFile(file);
  ContentLocation where{file.string(), "", "", "scenes"};
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw ContentError(where, "expected {\"scenes\": [names in build order]}");
  for (auto& s : doc["scenes"]) {
    if (!s.is_string()) throw ContentError(where, "every scene name must be a string");
    // The slash is tested separately because a scene must be a plain name: "intro" leads to
    // scenes/intro.json, while "bonus/intro" is refused whatever isSafeContentName says of it.
    if (!isSafeContentName(s.get<std::string>()) || s.get<std::string>().find('/') != std::string::npos)
      throw ContentError(where, "scene name '" + s.get<std::string>() + "' is not a plain name");
    buildOrder_.push_back(s.get<std::string>());
  }
}

std::filesystem::path Engine::sceneFile(const std::string& name) const {
  return config_.contentDir / "scenes" / (name + ".json");
}

// Only notes the request; frame() does the loading as its last step. True therefore means
// accepted, not loaded, and a later accepted request in the same frame replaces this one.
bool Engine::loadScene(const std::string& name) {
  // Only names of the build order are loaded, so a name can never reach outside content/scenes.
  if (std::find(buildOrder_.begin(), buildOrder_.end(), name) == buildOrder_.end()) {
    log_.error("Scene '" + name + "' couldn't be loaded because it is not in the build order");
    return false;
  }
  pendingScene_ = name;
  return true;
}

bool Engine::loadScene(int buildIndex) {
  // With three scenes the accepted indexes are 0 to 2. The negative test comes first, so the index
  // is valid when it is used below.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(buildOrder_.size())) {
    log_.error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: there are " +
               std::to_string(buildOrder_.size()) + " scenes in the build order");
    return false;
  }
  pendingScene_ = buildOrder_[buildIndex];
  return true;
}

// Loads at once and skips the build order check, and a load error reaches the caller. Calls that
// come from game code should go through loadScene, which waits for the end of the frame.
void Engine::loadSceneNow(const std::string& name) { loadSceneFileNow(sceneFile(name)); }

void Engine::loadSceneFileNow(const std::filesystem::path& file) {
  // While drawing, a scene nobody prepared starts its art decoding as it is built.
  if (assets_->decodeAhead() && !assets_->prepared(file.stem().string()))
    assets_->prepareScene(file.stem().string(), file, false, readyResources_);
  SceneLoader loader(*this);
  ++loading_;
  std::vector<std::unique_ptr<SceneObject>> built;
  try {
    // The new scene is built completely before the old one is touched, so a file that fails to
    // load leaves the running scene as it was.
    built = loader.loadFile(file);
  } catch (...) {
    --loading_;
    throw;
  }
  // The old scene goes first; persistent objects stay.
  std::vector<std::unique_ptr<SceneObject>> keep;
  for (auto& r : roots_) {
    // Moving a persistent root out leaves a null slot in roots_, which is why the teardown loop
    // below tests each pointer.
    if (r->persistent_) keep.push_back(std::move(r));
  }
  auto old = std::move(roots_);
  roots_ = std::move(keep);
  structureChanged();
  // These roots are no longer in roots_, so destroyNow only delivers their callbacks and finds
  // nothing to unlink. Their memory stays valid until old.clear(), which lets one old object's
  // onDestroy still reach another.
  for (auto it = old.rbegin(); it != old.rend(); ++it)
    if (*it) destroyNow(it->get());
  old.clear();
  // The old scene's art becomes recent art, kept within the cache budget; what
  // the new scene and persistent objects hold stays.
  assets_->sceneLoaded(file.stem().string());
  // Plain pointers are kept because ownership moves to roots_, and because an awake may add roots
  // of its own while the lifecycle loop runs.
  std::vector<SceneObject*> added;
  for (auto& b : built) {
    added.push_back(b.get());
    roots_.push_back(std::move(b));
  }
  structureChanged();
  activeScene_ = file.stem().string();
  ++sceneLoads_;
  // Runs only after every new root is linked, so an awake can find objects from anywhere in the
  // new scene.
  for (SceneObject* r : added) runLifecycleFor(*r);
  --loading_;
  // Called after the whole scene has been woken and loading_ has been lowered again; the
  // components' start calls are still to come, in the next frame.
  for (auto& l : sceneListeners_) l(activeScene_);
}

void Engine::doSceneLoad(const std::string& name) {
  try {
    loadSceneNow(name);
  } catch (const ContentError& e) {
    log_.error(e.what());
  }
}

namespace {
// Only collects the subtree, each parent before its children; it is the caller that sets
// lifecycleLive_.
void markLive(SceneObject& o, std::vector<SceneObject*>& all) {
  all.push_back(&o);
  for (auto& c : o.children()) markLive(*c, all);
}
}  // namespace

void Engine::runLifecycleFor(SceneObject& root) {
  std::vector<SceneObject*> all;
  markLive(root, all);
  // The whole subtree is marked live and registered for updates before anything wakes, since an
  // awake may enable components elsewhere in it and setEnabled ignores objects that are not live.
  // Inactive objects are registered too; runUpdates passes over them until they are active and
  // started.
  for (SceneObject* o : all) {
    o->lifecycleLive_ = true;
    for (auto& c : o->components_) componentAttached(*c);
  }
  // Awake (and onEnable) for every active object before any start runs.
  if (root.activeInHierarchy()) root.propagateActive(true);
}

void Engine::componentAttached(Component& c) { updateList_.emplace_back(&c); }

void Engine::queueStart(Component& c) {
  // The flag keeps a component that is switched off and on several times before its start from
  // being queued more than once.
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Engine::queueRemoval(Component& c) { removeQueue_.emplace_back(&c); }

SceneObject* Engine::createObject(std::string name, SceneObject* parent) {
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject* raw = obj.get();
  obj->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(obj));
  else roots_.push_back(std::move(obj));
  structureChanged();
  // A child of a parent that is not live yet stays quiet as well, until runLifecycleFor reaches
  // the tree; an object without a parent is live from the beginning.
  raw->lifecycleLive_ = parent ? parent->lifecycleLive_ : true;
  return raw;
}

// Works in two passes: the first clones the objects and creates bare components, the second copies
// the field values. Components under a live parent, or with no parent, are woken before this
// returns; under a parent that is not live they wait for its lifecycle run.
SceneObject* Engine::instantiate(const SceneObject& original, SceneObject* parent) {
  RemapTable map;
  std::vector<std::pair<Component*, const Component*>> comps;
  std::function<std::unique_ptr<SceneObject>(const SceneObject&, SceneObject*)> clone = [&](const SceneObject& src,
                                                                                            SceneObject* p) {
    auto copy = std::make_unique<SceneObject>(*this, src.name_);
    map[&src] = copy.get();
    copy->parent_ = p;
    copy->tag_ = src.tag_;
    copy->active_ = src.active_;
    copy->localPos_ = src.localPos_;
    copy->localRot_ = src.localRot_;
    copy->localScale_ = src.localScale_;
    // While this is false, setEnabled on a copied component changes the flag without calling any
    // hook, so nothing wakes before its fields are filled in.
    copy->lifecycleLive_ = false;
    for (auto& c : src.components_) {
      if (c->removing_) continue;
      const TypeInfo* type = c->typeInfo();
      // Without a registered type there is neither a way to create the component nor a field list
      // to copy, so the clone goes without it.
      if (!type) continue;
      auto made = type->create();
      made->enabled_ = c->enabled_;
      Component* raw = copy->attach(std::move(made), type);
      comps.push_back({raw, c.get()});
    }
    for (auto& ch : src.children_) copy->children_.push_back(clone(*ch, copy.get()));
    return copy;
  };
  auto root = clone(original, parent);
  root->name_ = original.name_ + "(Clone)";
  // A copy without a parent has world values as its local ones. An original at 2 under an
  // unrotated, unscaled parent at 5 gives a root copy at 7; with a parent given, the local 2 is
  // kept.
  if (!parent) {
    root->localPos_ = original.position();
    root->localRot_ = original.rotation();
    root->localScale_ = original.lossyScale();
  }
  // Waits until the whole tree is cloned, because the map handed to each field copy must already
  // pair every original object with its clone.
  for (auto& [dst, src] : comps)
    for (auto& f : src->typeInfo()->fields) f.copy(*dst, *src, map);
  SceneObject* raw = root.get();
  if (parent) parent->children_.push_back(std::move(root));
  else roots_.push_back(std::move(root));
  structureChanged();
  if (!parent || parent->lifecycleLive_) runLifecycleFor(*raw);
  return raw;
}

void Engine::destroy(SceneObject* o) {
  // A second request, or one for a child of an object already marked, stops here, so an object is
  // not queued twice.
  if (!o || o->destroying_) return;
  // Marking takes effect at once: isActiveAndEnabled turns false, find() skips the object and its
  // sequences stop. onDisable, onDestroy and the deletion follow in flushDestruction.
  std::function<void(SceneObject&)> mark = [&](SceneObject& x) {
    x.destroying_ = true;
    for (auto& c : x.components_) sequences_->stopAllOf(c.get());
    for (auto& ch : x.children_) mark(*ch);
  };
  mark(*o);
  destroyQueue_.emplace_back(o);
}

void Engine::destroy(Component* c) {
  if (c) c->object().removeComponent(c);
}

void Engine::destroyNow(SceneObject* o) {
  // Disable and destroy callbacks, children first; then unlink and delete.
  std::function<void(SceneObject&)> notify = [&](SceneObject& x) {
    for (auto& ch : x.children_) notify(*ch);
    x.destroying_ = true;
    for (auto& c : x.components_) {
      sequences_->stopAllOf(c.get());
      // onDisable is sent only to balance an onEnable that was delivered, and onDestroy only to
      // components that have been awake; a component that never woke gets neither.
      if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->onDisable();
      }
      if (c->awoken_) c->onDestroy();
      c->removing_ = true;
      // Needed for each component, as the type lists leave out those being removed and a later
      // callback may do a lookup.
      structureChanged();
    }
  };
  notify(*o);
  auto& list = o->parent_ ? o->parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == o) {
      // Ownership moves to a local before the erase, so the object's destructor runs when the list
      // no longer holds it and the structure counter has already moved.
      std::unique_ptr<SceneObject> dead = std::move(*it);
      list.erase(it);
      structureChanged();
      return;  // deleted here
    }
}

// When names repeat, the first in tree order wins, a parent before its children. Inactive objects
// are not found.
SceneObject* Engine::find(const std::string& name) const {
  for (SceneObject* o : activeObjects())
    if (o->name() == name && !o->isBeingDestroyed()) return o;
  return nullptr;
}

namespace {
// A fresh walk of the scene (the lookups by name and type read the kept lists instead).
bool walkActive(SceneObject& o, const std::function<bool(SceneObject&)>& visit) {
  // An inactive object hides its whole subtree but still returns true, so the walk goes on with
  // its siblings; false means that visit asked to stop.
  if (!o.activeSelf()) return true;
  if (!visit(o)) return false;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!walkActive(*o.child(i), visit)) return false;
  return true;
}
}  // namespace

void Engine::forEachActive(const std::function<bool(SceneObject&)>& visit) const {
  // Goes by index and reads the size again each time, so roots appended by visit are reached in
  // the same walk.
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!walkActive(*roots_[i], visit)) return;
}

namespace {
void listActive(SceneObject& o, std::vector<SceneObject*>& out) {
  if (!o.activeSelf()) return;
  out.push_back(&o);
  for (size_t i = 0; i < o.childCount(); ++i) listActive(*o.child(i), out);
}
}  // namespace

// The list is refilled in place when the structure has changed. A caller that may change the
// structure and look something up again inside its loop has to loop over a copy.
const std::vector<SceneObject*>& Engine::activeObjects() const {
  if (activeVersion_ != structure_) {
    active_.clear();
    for (auto& r : roots_) listActive(*r, active_);
    activeVersion_ = structure_;
  }
#ifndef NDEBUG
  // A change that forgot structureChanged() would leave the kept list stale.
  // (Checked against a fresh walk without allocating: tests measure memory.)
  size_t at = 0;
  bool same = true;
  for (auto& r : roots_) same = same && matchesWalk(*r, active_, at);
  // Comparing the final position with the size also catches leftover entries at the end, which the
  // walk alone would not notice.
  assert(same && at == active_.size() && "the scene's structure changed without Engine::structureChanged()");
#endif
  return active_;
}

#ifndef NDEBUG
bool Engine::matchesWalk(const SceneObject& o, const std::vector<SceneObject*>& list, size_t& at) {
  if (!o.activeSelf()) return true;
  if (at >= list.size() || list[at] != &o) return false;
  ++at;
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!matchesWalk(*o.child(i), list, at)) return false;
  return true;
}

void Engine::checkTypeList(const TypeList& l, void* (*cast)(Component*)) const {
  size_t at = 0;
  bool same = true;
  for (SceneObject* o : activeObjects())
    for (auto& c : o->components())
      if (!c->isBeingRemoved())
        if (void* t = cast(c.get())) same = same && at < l.items.size() && l.items[at++] == t;
  assert(same && at == l.items.size() && "the scene's components changed without Engine::structureChanged()");
}
#endif

Camera* Engine::mainCamera() const {
  // The first active object tagged "MainCamera" whose first camera is enabled.
  const SceneObject* last = nullptr;
  for (void* p : typeList<Camera>()) {
    auto* c = static_cast<Camera*>(p);
    const SceneObject* o = &c->object();
    // Relies on the list keeping one object's cameras together. If the first is disabled, a second
    // on the same object is not tried, but the next tagged object is.
    if (o == last) continue;  // only an object's first camera counts
    last = o;
    if (o->tag() == "MainCamera" && c->enabled()) return c;
  }
  return nullptr;
}

SceneObject* Engine::resource(const std::string& path) {
  auto slash = path.find('/');
  std::string fileName = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  if (!isSafeContentName(fileName)) return nullptr;
  SceneObject* fileRoot = resourceHolder_->findChild(fileName);
  if (!fileRoot) {
    auto file = config_.contentDir / "resources" / (fileName + ".json");
    if (!pathExists(file)) return nullptr;
    // The holder keeps one inactive object per file, holding that file's objects.
    auto holder = std::make_unique<SceneObject>(*this, fileName);
    holder->parent_ = resourceHolder_.get();
    holder->active_ = false;
    holder->lifecycleLive_ = false;
    fileRoot = holder.get();
    resourceHolder_->children_.push_back(std::move(holder));
    SceneLoader loader(*this);
    // Names the files being read at this moment, outermost first, so that resourceCycle can tell
    // when a file asks for itself through others.
    resourcesLoading_.push_back(fileName);
    try {
      auto objs = loader.loadFile(file);
      for (auto& o : objs) {
        o->parent_ = fileRoot;
        fileRoot->children_.push_back(std::move(o));
      }
    } catch (...) {
      resourcesLoading_.pop_back();
      resourceHolder_->children_.pop_back();
      throw;
    }
    resourcesLoading_.pop_back();
  }
  // A bare file name gives the first object in that file.
  if (rest.empty()) return fileRoot->child(0);
  SceneObject* cur = fileRoot;
  size_t pos = 0;
  // For "Panel/Title" the first round finds the slash at 5 and looks up "Panel", then pos becomes
  // 6 and the second round takes the rest, "Title". A missing child makes cur null and ends the
  // loop.
  while (cur && pos <= rest.size()) {
    size_t next = rest.find('/', pos);
    cur = cur->findChild(rest.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return cur;
}

// Returns an empty text unless the file is being loaded right now. With X, A and B loading in that
// order, a request for A gives "A -> B -> A"; X is left out as it is not part of the loop.
std::string Engine::resourceCycle(const std::string& path) const {
  const std::string fileName = path.substr(0, path.find('/'));
  auto it = std::find(resourcesLoading_.begin(), resourcesLoading_.end(), fileName);
  if (it == resourcesLoading_.end()) return {};
  std::string chain;
  for (; it != resourcesLoading_.end(); ++it) chain += *it + " -> ";
  return chain + fileName;
}

void Engine::runPendingStarts() {
  // Starts queued while starting (components added in a start) run in this pass too.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    // Cleared before the test below, so a component that is disabled at this moment can be queued
    // again by setEnabled later.
    c->startQueued_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    // Set before the call, so that a component which disables and enables itself in its own start
    // is not queued for a second one.
    c->started_ = true;
    c->start();
  }
  startQueue_.clear();
}

void Engine::runUpdates() {
  // The count is fixed up front: components attached during an update wait for the next frame.
  // Indexing is needed because attaching can reallocate the list.
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList_[i].get();
    if (c && c->started_ && c->isActiveAndEnabled()) c->update();
  }
}

void Engine::flushDestruction() {
  // The size is read on every round, so removals queued by these callbacks are handled in the same
  // pass. A component that is already gone shows up as a null reference.
  for (size_t i = 0; i < removeQueue_.size(); ++i) {
    Component* c = removeQueue_[i].get();
    if (!c) continue;
    SceneObject& o = c->object();
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      c->onDisable();
    }
    if (c->awoken_) c->onDestroy();
    // Searched for only after the callbacks, which may have changed the object's component list.
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
      if (it->get() == c) {
        o.components_.erase(it);
        structureChanged();
        break;
      }
  }
  removeQueue_.clear();
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (SceneObject* o = destroyQueue_[i].get()) destroyNow(o);
  destroyQueue_.clear();
  // Emptied references are dropped here, outside runUpdates, so the indexes that loop uses do not
  // shift under it.
  std::erase_if(updateList_, [](const Ref<Component>& r) { return !r; });
}

net::UrlGate* Engine::urlGate() {
  if (urlGate_) return urlGate_;
  try {
    // Its component registers itself as it wakes, and keeps its object for the run.
    if (SceneObject* t = resource(kGrownUpCheck)) instantiate(*t);
  } catch (const ContentError& e) {
    log_.error(e.what());
  }
  // Read again because instantiate wakes the copy before returning, and that is when the check
  // registers itself. If it did not, the result is null and the next call tries again.
  return urlGate_;
}

std::array<adsdk::AdOverlay, 2> Engine::adOverlays() const {
  return {services_.primaryAds->overlay(), services_.secondAds->overlay()};
}

bool Engine::offerTapToAds(adsdk::ScreenPoint p) {
  adsdk::AdSurface* primary = services_.primaryAds.get();
  adsdk::AdSurface* second = services_.secondAds.get();
  // A network showing a full-screen card is on top of everything else.
  if (!primary->overlay().showingFullScreen() && second->overlay().showingFullScreen()) std::swap(primary, second);
  return primary->tap(p) || second->tap(p);
}

bool Engine::openUrl(const std::string& url) { return openUrl(url, nullptr); }

// For an openable address, true means that the question was put to the grown-up, not that the page
// opened. decided runs once there is an answer; it is not called when the address is refused here
// or the question could not be asked.
bool Engine::openUrl(const std::string& url, std::function<void(bool)> decided) {
  // An address the opener would refuse is refused now (and recorded by it as such).
  if (!net::isOpenableUrl(url)) return services_.urls->open(url);
  return askGrownUpFor(url, [this, url, decided = std::move(decided)](bool ok) {
    if (ok) {
      report("url", url);
      services_.urls->open(url);
    }
    if (decided) decided(ok);
  });
}

// passed runs only on a yes; a cancelled check is silent here, and the return value tells just
// whether the question was asked.
bool Engine::askGrownUp(const std::string& subject, std::function<void()> passed) {
  return askGrownUpFor(subject, [passed = std::move(passed)](bool ok) {
    if (ok && passed) passed();
  });
}

bool Engine::askGrownUpFor(const std::string& subject, std::function<void(bool)> decided) {
  net::UrlGate* gate = urlGate();
  if (!gate) {
    log_.error("No grown-up check in the content: " + subject + " is not allowed");
    return false;
  }
  // One question at a time: a request made while another is open is dropped, not queued, and its
  // callback never runs.
  if (gate->asking()) return false;
  // The answer comes on a later frame, never inside ask(), so "asked" is written first.
  const bool asked = gate->ask(subject, [this, subject, decided = std::move(decided)](bool ok) {
    report("check", (ok ? "passed " : "cancelled ") + subject);
    if (decided) decided(ok);
  });
  // For the subject "shop", listeners get "asked shop" now and later either "passed shop" or
  // "cancelled shop".
  if (asked) report("check", "asked " + subject);
  return asked;
}

void Engine::report(const std::string& kind, const std::string& text) {
  for (auto& l : reportListeners_) l(kind, text);
}

void Engine::notifyQuit() {
  if (quitNotified_) return;
  // Set before the listeners run, so one that triggers the quit notice again does not start a
  // second round.
  quitNotified_ = true;
  for (auto& l : quitListeners_) l();
}

void Engine::frame(double realDt) {
  time_.advance(realDt);    // 1
  audio_->advance(realDt);  //   sounds that ran out end now
  // Sounds a listing names load from the frame after it came in: the frame that
  // takes a listing in draws the art it names, decoded on the same workers (the
  // first frame of a start most of all).
  if (!clipsAhead_.empty()) audio_->prepare(std::exchange(clipsAhead_, {}), *workers_);
  assets_->pump();  //   art listed ahead of a scene load starts decoding
  clipsAhead_ = assets_->takePreparedClips();
  services_.http->pump();  //   finished requests and ad events are handled now
  services_.primaryAds->pump(realDt);
  services_.secondAds->pump(realDt);
  // Runs before input, physics and updates, so a component queued in the last frame has had its
  // start before its first update.
  runPendingStarts();                         // 2
  input_->process();                          // 3
  physics_->simulate(time_.deltaTime);        // 4
  runUpdates();                               // 5
  sequences_->resumeDue();                    // 6
  tweens_->advance(time_.deltaTime);          // 7
  gui_->runFrame(input_->eventsThisFrame());  // 8
  if (renderer_) renderer_->render(*this);    // 9
  // Comes after drawing, so objects destroyed during the steps above keep their memory until
  // nothing in this frame uses them any more.
  flushDestruction();                         // 10
  if (pendingScene_) {
    std::string next = *pendingScene_;
    // Cleared before the load, so a loadScene called from an awake in the new scene is kept for
    // the end of the next frame instead of being wiped.
    pendingScene_.reset();
    doSceneLoad(next);
  }
}

}  // namespace cr
