// Scene objects: a name, a tag, a transform (local position, z rotation in
// degrees, scale; world values derived through the parent chain), ordered
// children, an active flag, and the components attached. An object owns its
// components and children; everything else refers to it through Ref.
//
// The transform lives on the object itself rather than in a separate component:
// every object has exactly one and it is read far more often than anything else.
#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace cr {

class Engine;

// 2D affine transform (x, y) plus a z offset that only adds up.
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
  Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z + tz}; }
  Vec3 applyVector(Vec3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z}; }
  Affine operator*(const Affine& o) const;
  Affine inverse() const;
  static Affine trs(Vec3 pos, float degrees, Vec3 scale);
};

class SceneObject : public Trackable {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(const std::string& t) const { return tag_ == t; }

  // Activation.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Moves this object under a new parent (nullptr: scene root), keeping its world
  // position by default.
  void setParent(SceneObject* newParent, bool keepWorld = true);
  SceneObject* findChild(const std::string& name) const;  // direct child by exact name
  size_t siblingIndex() const;
  bool isDescendantOf(const SceneObject* o) const;
  std::string path() const;  // "Root/Child/..."

  // Transform, local.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) {
    localPos_ = p;
    touch();
  }
  float localRotation() const { return localRot_; }
  void setLocalRotation(float degrees) {
    localRot_ = degrees;
    touch();
  }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
  }
  // Transform, world.
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const;
  void setRotation(float degrees);
  Vec3 lossyScale() const;
  Affine localToWorld() const;
  Vec3 transformPoint(Vec3 local) const { return localToWorld().apply(local); }
  Vec3 inverseTransformPoint(Vec3 world) const { return localToWorld().inverse().apply(world); }
  // Bumped on every transform change of this object or an ancestor (physics reads it).
  uint64_t transformVersion() const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->isBeingRemoved())
        if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->isBeingRemoved())
        if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Adds a component made by the registry (runs awake/onEnable when the object is
  // active, start before its first update).
  template <class T>
  T* addComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* attach(std::unique_ptr<Component> c, const TypeInfo* type = nullptr);
  // Deferred: the component stops getting callbacks now and is deleted at the end of the frame.
  void removeComponent(Component* c);
  size_t componentIndex(const Component* c) const;

  // Marks the object kept across scene loads (it becomes a root object).
  void markPersistent();
  bool persistent() const { return persistent_; }
  bool isBeingDestroyed() const { return destroying_; }

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class Component;
  void touch();
  void propagateActive(bool becameActive);
  void deliverEnable();
  void deliverDisable();

  Engine* engine_;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool persistent_ = false;
  bool destroying_ = false;
  bool lifecycleLive_ = false;  // false while a loader is still building the object
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPos_;
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 1;
};

}  // namespace cr
