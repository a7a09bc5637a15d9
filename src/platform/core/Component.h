// Components: the behaviour attached to scene objects. The engine calls the
// lifecycle in this order: awake (object created and active), onEnable, start
// (once, before the first update, only while enabled), update every frame,
// onDisable, onDestroy. A removed or destroyed component gets no callback after
// the one that removed it. Pointer and trigger events arrive through the virtuals
// below; the input and physics modules call them.
#pragma once
#include <string>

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

}  // namespace cr
