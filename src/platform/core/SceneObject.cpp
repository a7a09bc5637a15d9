/*
 * Keeps scene objects in a tree where each parent owns its children, works out world transforms by
 * walking up the parents, and turns changes of effective activity into component callbacks.
 * Structural edits bump the engine's structure count, so its kept lists are rebuilt. Callbacks run
 * only once an object's lifecycle is live; until then edits just change state.
 */
#include "platform/core/SceneObject.h"

#include <cmath>
#include <numbers>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/sequence/SequenceRunner.h"

namespace cr {

// The result applies o first, then this, hence parent * local. With a parent scaled by 2 at x 10,
// a child at x 3 lands at 2 * 3 + 10 = 16. Depth is only added, never scaled.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  r.tz = tz + o.tz;
  return r;
}

Affine Affine::inverse() const {
  float det = a * d - b * c;
  Affine r;
  // An axis scaled to 0 gives a zero determinant; dividing by it is avoided and only the
  // translation is negated.
  if (std::fabs(det) < 1e-12f) {
    r.tx = -tx;
    r.ty = -ty;
    r.tz = -tz;
    return r;
  }
  float inv = 1.0f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // The offset must go through the already inverted matrix: for scale 2 at x 10, r.a is 0.5 and
  // r.tx is -5, so world 16 maps back to 3.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  r.tz = -tz;
  return r;
}

Affine Affine::trs(Vec3 pos, float degrees, Vec3 scale) {
  float rad = degrees * std::numbers::pi_v<float> / 180.0f;
  float cs = std::cos(rad), sn = std::sin(rad);
  if (degrees == 0) cs = 1, sn = 0;
  Affine m;
  m.a = cs * scale.x;
  m.b = sn * scale.x;
  m.c = -sn * scale.y;
  m.d = cs * scale.y;
  m.tx = pos.x;
  m.ty = pos.y;
  m.tz = pos.z;
  return m;
}

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children first, then our components, in reverse order of attachment.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::setActive(bool on) {
  if (active_ == on) return;
  // Compared before and after the flip, since under an inactive ancestor the flag changes but
  // nothing is switched on or off.
  bool wasActive = activeInHierarchy();
  active_ = on;
  engine_->structureChanged();
  bool nowActive = activeInHierarchy();
  if (!lifecycleLive_ || wasActive == nowActive) return;
  propagateActive(nowActive);
}

void SceneObject::propagateActive(bool becameActive) {
  if (becameActive) {
    // A child switched off by its own flag stays off, and its whole subtree with it.
    if (!active_ || destroying_) return;
    deliverEnable();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->propagateActive(true);
  } else {
    // Children go down before their parent, the reverse of enabling; those already off by their
    // own flag are skipped.
    for (size_t i = 0; i < children_.size(); ++i)
      if (children_[i]->active_) children_[i]->propagateActive(false);
    deliverDisable();
  }
}

void SceneObject::deliverEnable() {
  // Index loop: awake/onEnable may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->removing_ || destroying_) continue;
    // Awake runs once per component, even for a disabled one.
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
    }
    // Checked again because awake may have disabled or removed the component or deactivated the
    // object. enabledNotified_ pairs each onEnable with at most one onDisable.
    if (c->enabled_ && !c->enabledNotified_ && !c->removing_ && activeInHierarchy()) {
      c->enabledNotified_ = true;
      c->onEnable();
      if (!c->started_) engine_->queueStart(*c);
    }
  }
}

void SceneObject::deliverDisable() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    engine_->sequences().stopAllOf(c);
    if (c->enabledNotified_) {
      c->enabledNotified_ = false;
      if (!c->removing_) c->onDisable();
    }
  }
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  // isDescendantOf counts the object itself, so parenting to itself is refused too.
  if (newParent && newParent->isDescendantOf(this)) return;  // would make a cycle
  // Read before the move, as these values derive from the old parent.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  std::unique_ptr<SceneObject> self;
  auto take = [&](std::vector<std::unique_ptr<SceneObject>>& list) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        list.erase(it);
        return;
      }
  };
  bool wasActive = activeInHierarchy();
  if (parent_) take(parent_->children_);
  else take(engine_->roots_);
  if (!self) return;  // not attached anywhere yet (being built)
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else engine_->roots_.push_back(std::move(self));
  engine_->structureChanged();
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. A parent
    // scale of 0 keeps the world value instead of dividing.
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ws.z};
  }
  touch();
  bool nowActive = activeInHierarchy();
  if (lifecycleLive_ && wasActive != nowActive) propagateActive(nowActive);
}

SceneObject* SceneObject::findChild(const std::string& n) const {
  for (auto& c : children_)
    if (c->name_ == n) return c.get();
  return nullptr;
}

size_t SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

bool SceneObject::isDescendantOf(const SceneObject* o) const {
  for (const SceneObject* p = this; p; p = p->parent_)
    if (p == o) return true;
  return false;
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Affine SceneObject::localToWorld() const {
  Affine local = Affine::trs(localPos_, localRot_, localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->localToWorld().apply(localPos_) : localPos_; }

void SceneObject::setPosition(Vec3 world) {
  localPos_ = parent_ ? parent_->localToWorld().inverse().apply(world) : world;
  touch();
}

// Angles are summed without wrapping, so 350 under 20 reads 370.
float SceneObject::rotation() const { return parent_ ? parent_->rotation() + localRot_ : localRot_; }

void SceneObject::setRotation(float degrees) {
  localRot_ = parent_ ? degrees - parent_->rotation() : degrees;
  touch();
}

Vec3 SceneObject::lossyScale() const {
  if (!parent_) return localScale_;
  Vec3 p = parent_->lossyScale();
  return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

void SceneObject::touch() { ++version_; }

// Versions only count up, so a touch on any ancestor raises the sum without visiting its
// descendants: 3 here and 4 on the parent give 7, then 8 once the parent moves.
uint64_t SceneObject::transformVersion() const {
  uint64_t v = 0;
  for (const SceneObject* o = this; o; o = o->parent_) v += o->version_;
  return v;
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = type ? type : engine_->registry().typeOf(*raw);
  raw->casts_ = raw->type_ ? &raw->type_->casts : nullptr;
  components_.push_back(std::move(c));
  engine_->structureChanged();
  // Owner and type are set by now, so awake can use them. Before the lifecycle is live the
  // component is only stored.
  if (lifecycleLive_) {
    engine_->componentAttached(*raw);
    if (activeInHierarchy() && !destroying_) {
      raw->awoken_ = true;
      raw->awake();
      if (raw->enabled_ && !raw->removing_ && activeInHierarchy()) {
        raw->enabledNotified_ = true;
        raw->onEnable();
        engine_->queueStart(*raw);
      }
    }
  }
  return raw;
}

void SceneObject::removeComponent(Component* c) {
  if (!c || c->removing_ || &c->object() != this) return;
  // Only marked here and queued for the engine, so loops running over components_ keep valid
  // indices and skip it by this flag.
  c->removing_ = true;
  engine_->structureChanged();
  engine_->sequences().stopAllOf(c);
  engine_->queueRemoval(*c);
}

size_t SceneObject::componentIndex(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == c) return i;
  return components_.size();
}

void SceneObject::markPersistent() {
  // Moved to the roots with its world placement kept, so destroying a former ancestor cannot take
  // it along.
  if (parent_) setParent(nullptr, true);
  persistent_ = true;
}

}  // namespace cr
