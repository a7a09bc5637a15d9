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

class Component : public Trackable {
 public:
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;
  const std::string& typeName() const;
  const TypeInfo* typeInfo() const { return type_; }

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
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledNotified_ = false;  // onEnable delivered and onDisable not yet
  bool removing_ = false;
};

// Remembers, per dynamic class, whether it converts to one target type: an
// open-addressed table keyed by the class's type_info address (a few dozen classes).
class CastMemo {
 public:
  // 1 converts, 0 does not, -1 not known yet.
  int find(const std::type_info* type) const {
    if (slots_.empty()) return -1;
    for (size_t i = slot(type);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].type == type) return slots_[i].converts;
      if (!slots_[i].type) return -1;
    }
  }
  void add(const std::type_info* type, bool converts);

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    bool converts = false;
  };
  size_t slot(const std::type_info* type) const {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 40) &
           (slots_.size() - 1);
  }
  std::vector<Slot> slots_;  // size a power of two, at most half full
  size_t used_ = 0;
};

// dynamic_cast<T*> for components, answered from a memo keyed by the component's
// dynamic class: whether a class converts to T never changes, and the type lookups
// in hot paths (getComponent on every object, draw lists, input) would otherwise
// pay a walk of the class tree with a string compare per level.
template <class T>
T* componentCast(Component* c) {
  if (!c) return nullptr;
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    thread_local CastMemo memo;  // per thread: engines on other threads (tests) never share it
    const std::type_info* type = &typeid(*c);
    int known = memo.find(type);
    if (known < 0) {
      known = dynamic_cast<T*>(c) != nullptr;
      memo.add(type, known);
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
