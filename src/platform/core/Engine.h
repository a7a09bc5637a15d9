// The engine: owns the scene (root objects and the persistent ones), the clocks,
// the random source, the log, the component registry and every module and
// service, and runs the frame. No globals: game code reaches the engine through
// its component (`engine()`).
//
// Frame order (Engine::frame, the only place it is written down in code):
//   1. advance clocks            2. pending starts        3. input (UI, colliders, keys)
//   4. physics in fixed steps    5. update                6. due sequences
//   7. tweens (completion actions run here)                8. immediate-mode GUI passes
//   9. render (when a target is attached)                  10. deferred destruction, pending scene load
#pragma once
#include <filesystem>
#include <array>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/AdSurface.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StateStore.h"
#include "platform/core/Time.h"
#include "platform/render/DeviceLayout.h"

namespace cr {

class ComponentRegistry;
class SequenceRunner;
class TweenRunner;
class Physics;
class Input;
class Gui;
class Renderer;
class Audio;
class AudioDevice;
class Assets;
class WorkerPool;
class Camera;
class SceneLoader;
class Strings;
namespace prefs {
class PreferenceStore;
}  // namespace prefs
class Clock;
namespace adsdk {
class PrimaryAdSdk;
class SecondAdSdk;
}  // namespace adsdk
namespace net {
class HttpClient;
class Connectivity;
class UrlOpener;
class UrlGate;
}  // namespace net

struct EngineConfig {
  std::filesystem::path contentDir = "content";
  uint64_t seed = 1;
  int screenWidth = 720;  // pixels of the (letterboxed 2:3) game view
  int screenHeight = 1080;
  // The device's pixels (a window's drawable, a phone's screen): when given, the
  // view is laid out in it beside the banner's strip (DeviceLayout.h) and
  // screenWidth / screenHeight are not used; 0: the device just around the view.
  int deviceWidth = 0;
  int deviceHeight = 0;
  // Settings: values for scene-configured fields, by "ComponentType.field", applied
  // to every component of that type as it is loaded (ad units, addresses, package
  // name). Filled from the settings file and the command line.
  std::map<std::string, nlohmann::json> settings;
  std::string settingsLabel = "settings";
};

// Outside services, all of them handed in by whoever makes the engine (the app,
// or defaultLocalServices() in platform/backends/local for tests and headless
// runs); the engine refuses a set with one missing.
struct EngineServices {
  std::unique_ptr<prefs::PreferenceStore> prefs;
  std::unique_ptr<net::HttpClient> http;
  std::unique_ptr<net::Connectivity> connectivity;
  std::unique_ptr<net::UrlOpener> urls;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<adsdk::PrimaryAdSdk> primaryAds;
  std::unique_ptr<adsdk::SecondAdSdk> secondAds;
  EngineServices();
  EngineServices(EngineServices&&) noexcept;
  EngineServices& operator=(EngineServices&&) noexcept;
  ~EngineServices();
};

class Engine {
 public:
  // Throws std::invalid_argument when a service is missing.
  Engine(EngineConfig config, EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  Log& log() { return log_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  ComponentRegistry& registry() { return *registry_; }
  SequenceRunner& sequences() { return *sequences_; }
  TweenRunner& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  Input& input() { return *input_; }
  Gui& gui() { return *gui_; }
  Audio& audio() { return *audio_; }
  Assets& assets() { return *assets_; }
  // Worker threads for work that needs nothing of the engine (decoding files ahead).
  WorkerPool& workers() { return *workers_; }
  // The string tables (content/strings), read on first use.
  Strings& strings();
  // The game's state for this run (StateStore.h): made on first use, destroyed
  // with the engine after the scene objects.
  StateStore& state() { return state_; }
  const StateStore& state() const { return state_; }
  // Makes `code` the language of every text and voice line, at once: the texts
  // shown are drawn again, the next voice line is that language's. False when
  // the content has no table for it (nothing changes).
  bool setLanguage(const std::string& code);
  prefs::PreferenceStore& prefs() { return *services_.prefs; }
  net::HttpClient& http() { return *services_.http; }
  net::Connectivity& connectivity() { return *services_.connectivity; }
  net::UrlOpener& urls() { return *services_.urls; }
  Clock& clock() { return *services_.clock; }
  adsdk::PrimaryAdSdk& primaryAds() { return *services_.primaryAds; }
  adsdk::SecondAdSdk& secondAds() { return *services_.secondAds; }

  // The ad networks as the renderer and input meet them: what both draw over the
  // device (the primary's first), and a tap in normalised device coordinates
  // offered to them, the one showing a full-screen card first; true when a
  // network took it.
  std::array<adsdk::AdOverlay, 2> adOverlays() const;
  bool offerTapToAds(adsdk::ScreenPoint p);

  // Rendering target; none in pure logic tests. While one is attached, art is
  // decoded ahead on the worker pool (prepareScene).
  void attachRenderer(std::unique_ptr<Renderer> r);
  Renderer* renderer() { return renderer_.get(); }
  // The play view's size in pixels: what the game draws and its input is given in.
  int screenWidth() const { return device_.view.w; }
  int screenHeight() const { return device_.view.h; }
  // The device: its size, the banner's strip and where the view sits in it.
  const DeviceLayout& device() const { return device_; }
  // A view of w x h pixels with the device just around it (tests, headless runs).
  void setScreenSize(int w, int h);
  // A device of w x h pixels (a window resized): the view is laid out in it.
  void setDeviceSize(int w, int h);

  // Scenes. Loads happen at the end of the frame; an unknown name or index logs
  // an error and changes nothing.
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }
  bool loadScene(const std::string& name);
  bool loadScene(int buildIndex);
  // Loads now (boot and tests). Throws ContentError on bad content.
  void loadSceneNow(const std::string& name);
  void loadSceneFileNow(const std::filesystem::path& file);
  // Gets a scene of the build order ready ahead of its load, while drawing: its
  // art and the sound clips it names are decoded on the worker pool, the art
  // held until the scene loads. Nothing the game sees changes; without a
  // renderer it does nothing.
  void prepareScene(const std::string& name);
  // Resources that game code makes on demand in any scene (a popup): their art
  // and sounds are prepared with every scene and kept while it is shown, so a
  // popup's first showing decodes nothing. The grown-up check is one already.
  void keepResourceReady(const std::string& name);
  // Whether work of prepareScene is still out (listings, decodes, uploads, sounds).
  bool preparingAhead() const;
  const std::string& activeScene() const { return activeScene_; }
  long long sceneLoadCount() const { return sceneLoads_; }
  // Called after every scene load (trace, autoplay).
  void addSceneLoadedListener(std::function<void(const std::string&)> l) { sceneListeners_.push_back(std::move(l)); }

  // Objects.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // Deep copy of an object and its subtree; references inside it point to the copy.
  SceneObject* instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  // Deferred to the end of the frame; no callbacks after the current one.
  void destroy(SceneObject* o);
  void destroy(Component* c);
  // Active objects only, exact name, depth first in scene order.
  SceneObject* find(const std::string& name) const;
  template <class T>
  T* findObjectOfType() const {
    const std::vector<void*>& all = typeList<T>();
    return all.empty() ? nullptr : static_cast<T*>(all.front());
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    const std::vector<void*>& all = typeList<T>();
    std::vector<T*> out;
    out.reserve(all.size());
    for (void* t : all) out.push_back(static_cast<T*>(t));
    return out;
  }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Visits active objects depth first; the visitor returns false to stop.
  void forEachActive(const std::function<bool(SceneObject&)>& visit) const;
  // The objects forEachActive visits, in its order. The list is kept until the
  // scene's structure changes (an object made, destroyed, moved or
  // (de)activated, a component added or removed), so the lookups by type and
  // name asked many times a frame walk the scene once; it is only valid until
  // then, so iterate it without changing the scene.
  const std::vector<SceneObject*>& activeObjects() const;
  Camera* mainCamera() const;

  // Resources: template objects and settings assets from content/resources/*.json,
  // loaded on first use and kept for the run (never active, never found by find).
  SceneObject* resource(const std::string& path);
  // When the resource file `path` names ("file/object") is being read right
  // now, further up this load, the chain of files that leads back to it
  // ("A -> B -> A"); empty otherwise. A template reference there would find
  // the file still empty.
  std::string resourceCycle(const std::string& path) const;

  // One frame of the loop with this much real time passed.
  void frame(double realDt);
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  // The one way out of the game: an address that the URL opener would take
  // (allow-listed schemes) is first put to the grown-up check (the UrlGate,
  // made on first need from the content's resource "GrownUpCheck"), and opened
  // and reported as "url" only once a grown-up passed it. The check's course is
  // reported as "check": "asked <url>", "passed <url>", "cancelled <url>".
  // False when the address is refused, no check can be made, or a check is
  // already open (a burst of taps asks once).
  bool openUrl(const std::string& url);
  // As openUrl, and `decided` runs once with the check's outcome (true: the
  // address went to the opener) when the check was asked; what a tap stores
  // is stored there, so a cancelled check leaves nothing behind.
  bool openUrl(const std::string& url, std::function<void(bool opened)> decided);
  // The same check for anything else only a grown-up may do (the grown-ups'
  // corner): `passed` runs once if the check is passed; false as openUrl.
  bool askGrownUp(const std::string& subject, std::function<void()> passed);
  bool askGrownUpFor(const std::string& subject, std::function<void(bool passed)> decided);
  // The grown-up check registers itself here (and unregisters with nullptr).
  void setUrlGate(net::UrlGate* gate) { urlGate_ = gate; }
  net::UrlGate* urlGate();
  net::UrlGate* urlGateIfMade() const { return urlGate_; }
  // Events worth a line in a run's trace that are not log lines: "ad" (an ad operation
  // asked of the manager, or a network event), "url" (an address opened).
  void report(const std::string& kind, const std::string& text);
  void addReportListener(std::function<void(const std::string&, const std::string&)> l) {
    reportListeners_.push_back(std::move(l));
  }
  void addQuitListener(std::function<void()> l) { quitListeners_.push_back(std::move(l)); }
  // Runs as the engine is destroyed, after its scene objects and before its
  // state, modules and services: what was made from this engine outside it
  // lets go of it here, so nothing outlives the engine.
  void addTeardownListener(std::function<void()> l) { teardownListeners_.push_back(std::move(l)); }
  // Runs quit listeners once (application quit).
  void notifyQuit();

 private:
  // The scene's lifecycle bookkeeping, reached by objects and components as
  // they are attached, enabled and removed; the loader builds scenes in place.
  friend class Component;
  friend class SceneLoader;
  friend class SceneObject;
  void componentAttached(Component& c);
  void queueStart(Component& c);
  void queueRemoval(Component& c);
  void runLifecycleFor(SceneObject& root);

  void requireServices() const;
  // Every structural change of the scene calls this (objects made, destroyed,
  // moved, (de)activated; components added or removed): the kept lists of
  // active objects and of components by type are made again when next asked.
  void structureChanged() { ++structure_; }
  // The non-removed components of the active objects that convert to T, in
  // walk order and each object's component order (as T*), kept like activeObjects().
  template <class T>
  const std::vector<void*>& typeList() const {
    const size_t id = CastCache::targetOf<T>();
    if (id >= typeLists_.size()) typeLists_.resize(id + 1);
    if (!typeLists_[id]) typeLists_[id] = std::make_unique<TypeList>();
    TypeList& l = *typeLists_[id];
    if (l.version != structure_) {
      l.items.clear();
      for (SceneObject* o : activeObjects())
        for (auto& c : o->components())
          if (!c->isBeingRemoved())
            if (T* t = componentCast<T>(c.get())) l.items.push_back(t);
      l.version = structure_;
    }
#ifndef NDEBUG
    checkTypeList(l, [](Component* c) -> void* { return componentCast<T>(c); });
#endif
    return l.items;
  }
  struct TypeList {
    uint64_t version = 0;
    std::vector<void*> items;
  };
#ifndef NDEBUG
  static bool matchesWalk(const SceneObject& o, const std::vector<SceneObject*>& list, size_t& at);
  void checkTypeList(const TypeList& l, void* (*cast)(Component*)) const;
#endif
  void setDeviceLayout(const DeviceLayout& d);
  void runPendingStarts();
  void runUpdates();
  void flushDestruction();
  void doSceneLoad(const std::string& name);
  void destroyNow(SceneObject* o);
  void loadBuildOrder();
  std::filesystem::path sceneFile(const std::string& name) const;

  EngineConfig config_;
  EngineServices services_;
  Log log_;
  Time time_;
  Random random_;
  std::unique_ptr<ComponentRegistry> registry_;
  std::unique_ptr<SequenceRunner> sequences_;
  std::unique_ptr<TweenRunner> tweens_;
  std::unique_ptr<WorkerPool> workers_;  // before the modules that hand it work, so it goes after them
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<Gui> gui_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Strings> strings_;
  StateStore state_;  // cleared in ~Engine, after the scene objects
  DeviceLayout device_;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  uint64_t structure_ = 1;
  mutable uint64_t activeVersion_ = 0;
  mutable std::vector<SceneObject*> active_;
  mutable std::vector<std::unique_ptr<TypeList>> typeLists_;  // by CastCache::targetOf<T>()
  std::vector<std::unique_ptr<SceneObject>> resourceRoots_;   // templates, settings assets
  std::unique_ptr<SceneObject> resourceHolder_;
  std::vector<std::string> resourcesLoading_;  // resource files being read, outermost first
  std::vector<Ref<Component>> updateList_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<Ref<Component>> removeQueue_;
  std::vector<std::string> buildOrder_;
  std::optional<std::string> pendingScene_;
  std::string activeScene_;
  long long sceneLoads_ = 0;
  int loading_ = 0;
  bool quit_ = false;
  bool quitNotified_ = false;
  net::UrlGate* urlGate_ = nullptr;
  std::vector<std::string> readyResources_;  // see keepResourceReady
  std::vector<std::string> clipsAhead_;      // sounds listed ahead, loaded from the next frame
  std::vector<std::function<void(const std::string&)>> sceneListeners_;
  std::vector<std::function<void()>> quitListeners_;
  std::vector<std::function<void()>> teardownListeners_;
  std::vector<std::function<void(const std::string&, const std::string&)>> reportListeners_;
};

}  // namespace cr
