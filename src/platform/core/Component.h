// Components: the behaviour attached to scene objects. The engine calls the
// lifecycle in this order: awake (object created and active), onEnable, start
// (once, before the first update, only while enabled), update every frame,
// onDisable, onDestroy. A removed or destroyed component gets no callback after
// the one that removed it. Pointer and trigger events arrive through the virtuals
// below; the input and physics modules call them.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/sequence/Sequence.h"

namespace cr {

class SceneObject;
class Engine;
class Collider;
class GuiPass;
struct TypeInfo;
class CastCache;

class Component : public Trackable {
 public:
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  const std::string& typeName() const;
  const TypeInfo* typeInfo() const { return type_; }
  // What componentCast knows of this component's class (none when unregistered).
  CastCache* castCache() const { return casts_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object that is active in the hierarchy, and not being removed.
  bool isActiveAndEnabled() const;
  bool isBeingRemoved() const { return removing_; }

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Pointer on this object's collider (press began on it; drag every frame while
  // held; release once, wherever the pointer is).
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  // Trigger contacts, delivered each physics step to components of both objects.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // Immediate-mode GUI pass (layout and repaint passes, plus a pair per input event).
  virtual void onGui(GuiPass&) {}

  // Timed sequences owned by this component; they stop when it is destroyed or
  // its object is deactivated.
  SequenceId startSequence(Sequence seq);
  void stopSequence(SequenceId id);
  void stopAllSequences();

 private:
  friend class SceneObject;
  friend class Engine;
  friend class ComponentRegistry;
  friend class SceneLoader;
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  CastCache* casts_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
  bool removing_ = false;
};

// Whether one component class converts to each target type asked about. It is
// kept with the class's registration (TypeInfo), so it lives exactly as long as
// the engine that registered the class, teardown included, and engines on other
// threads (tests) never share one.
class CastCache {
 public:
  // 1 converts, 0 does not, -1 not known yet.
  int find(size_t target) const { return target < known_.size() ? known_[target] : -1; }
  void add(size_t target, bool converts);
  // A small number per target type, the same in every engine; a function-local
  // integer, so it is there however early or late a cast runs.
  template <class T>
  static size_t targetOf() {
    static const size_t id = nextTarget();
    return id;
  }

 private:
  static size_t nextTarget();
  std::vector<int8_t> known_;
};

// dynamic_cast<T*> for components, answered from the cache of the component's
// registered class: whether a class converts to T never changes, and the type
// lookups in hot paths (getComponent on every object, draw lists, input) would
// otherwise pay a walk of the class tree with a string compare per level.
// Components of unregistered classes (made by code, in tests) take the plain cast.
template <class T>
T* componentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    CastCache* cache = c->castCache();
    if (!cache) return dynamic_cast<T*>(c);
    const size_t target = CastCache::targetOf<T>();
    int known = cache->find(target);
    if (known < 0) {
      known = dynamic_cast<T*>(c) != nullptr;
      cache->add(target, known);
    }
    if (!known) return nullptr;
    if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);  // a cross-cast to an interface that is not a component
  }
}
template <class T>
const T* componentCast(const Component* c) {
  return componentCast<T>(const_cast<Component*>(c));
}

}  // namespace cr
