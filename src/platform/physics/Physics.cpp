#include "platform/physics/Physics.h"

#include <box2d/b2_collision.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/GrainHeap.h"
#include "platform/physics/Rigidbody2D.h"

namespace cr {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Shapes thinner than this are widened to it: the library cannot take empty shapes.
constexpr float kMinExtent = 0.001f;
constexpr float kFriction = 0.4f;

b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: break;
  }
  return b2_staticBody;
}

// A component may still take pointer and trigger calls.
bool reachable(const Component& c) { return !c.isBeingRemoved(); }

bool alive(const Collider* c) { return c && !c->isBeingRemoved() && !c->object().isBeingDestroyed(); }

// Delivers a call to every component of the collider's object.
template <class F>
void deliverToObject(SceneObject& o, F&& call) {
  if (o.isBeingDestroyed() || !o.activeInHierarchy()) return;
  // The components as they are now (added ones wait; removed or deleted ones are
  // skipped), on the stack for the usual few: hundreds of calls run each step.
  constexpr size_t kFew = 8;
  const size_t n = o.components().size();
  std::array<Ref<Component>, kFew> few;
  std::vector<Ref<Component>> many;
  if (n > kFew) many.resize(n);
  Ref<Component>* targets = n > kFew ? many.data() : few.data();
  for (size_t i = 0; i < n; ++i) targets[i] = o.components()[i].get();
  for (size_t i = 0; i < n; ++i) {
    Component* c = targets[i].get();
    if (!c || !reachable(*c) || o.isBeingDestroyed() || !o.activeInHierarchy()) continue;
    call(*c);
  }
}

}  // namespace

struct Physics::Impl {
  struct BodyRec;

  // One collider of a tracked object. The id names it in contact keys for as
  // long as the collider lives (its fixture is rebuilt when its shape changes).
  struct FixtureRec {
    Ref<Collider> collider;
    const Collider* raw = nullptr;
    uint32_t id = 0;
    b2Fixture* fixture = nullptr;
    ColliderShape shape;
    bool trigger = false;
    bool seen = false;
    BodyRec* owner = nullptr;
  };

  struct BodyRec {
    Ref<SceneObject> object;
    const SceneObject* raw = nullptr;
    b2Body* body = nullptr;
    uint64_t version = 0;
    const SceneObject* parent = nullptr;
    Vec3 scale{1, 1, 1};
    float appliedMass = -1;
    bool massDirty = true;
    std::vector<std::unique_ptr<FixtureRec>> fixtures;  // stable addresses: fixture user data
    // The object's components as last looked at, and what they were: type
    // tests on every component of every body each step cost more than the rest
    // of the bookkeeping, so they are redone only when the list changes.
    std::vector<Ref<Component>> seen;
    std::vector<bool> seenRemoved;
    Rigidbody2D* rb = nullptr;
    std::vector<Collider*> colliders;
    float calm = 0;           // seconds in a row below the library's sleep tolerances
    uint32_t visit = 0;       // the step's search for groups of calm bodies met it
    bool outOfReach = false;  // fell below every shape: left out of the simulation
    int grain = -1;           // its grain in the heap, for a grain (then no body)
  };

  struct Contact {
    Ref<Collider> a, b;  // a has the smaller id
  };

  b2World world{b2Vec2(0, -9.81f)};
  GrainHeap heap;
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const SceneObject*, BodyRec*> byObject;
  // Sorted by key: delivery is repeatable. Rebuilt each step in key order.
  std::vector<std::pair<uint64_t, Contact>> contacts;
  static bool hasKey(const std::vector<std::pair<uint64_t, Contact>>& v, uint64_t key) {
    auto it = std::lower_bound(v.begin(), v.end(), key, [](const auto& e, uint64_t k) { return e.first < k; });
    return it != v.end() && it->first == key;
  }
  uint32_t nextId = 1;

  void track(SceneObject& o) {
    if (o.isBeingDestroyed()) return;
    auto it = byObject.find(&o);
    if (it != byObject.end()) {
      if (it->second->object.get() == &o) return;
      drop(*it->second);  // a dead object's address came back
      removeDropped();
    }
    auto rec = std::make_unique<BodyRec>();
    rec->object = &o;
    rec->raw = &o;
    byObject[&o] = rec.get();
    bodies.push_back(std::move(rec));
  }

  // Marks a record for removal; its body goes now, the record at removeDropped().
  void drop(BodyRec& r) {
    if (r.body) world.DestroyBody(r.body);  // takes its fixtures with it
    r.body = nullptr;
    if (r.grain >= 0) heap.remove(r.grain);  // what lay on it wakes
    r.grain = -1;
    r.fixtures.clear();
    byObject.erase(r.raw);
    r.raw = nullptr;
  }
  void removeDropped() {
    std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& r) { return r->raw == nullptr; });
  }

  static void placeFromObject(BodyRec& r, const SceneObject& o) {
    Vec3 p = o.position();
    r.body->SetTransform(b2Vec2(p.x, p.y), o.rotation() * kDegToRad);
  }

  // Bodies that sleep do not notice a still body moved into them: wake what the
  // moved body touches and what its shapes now reach.
  static void wake(b2Body* b) {
    b->SetAwake(true);
    if (auto* r = reinterpret_cast<BodyRec*>(b->GetUserData().pointer)) r->calm = 0;
  }
  void wakeAround(b2Body* b) {
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) wake(e->other);
    struct Waker : b2QueryCallback {
      b2Body* self;
      bool ReportFixture(b2Fixture* f) override {
        b2Body* other = f->GetBody();
        if (other != self && other->GetType() == b2_dynamicBody) wake(other);
        return true;
      }
    } waker;
    waker.self = b;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
      world.QueryAABB(&waker, box);
    }
  }

  void createFixture(BodyRec& r, FixtureRec& f, const Collider& c) {
    b2FixtureDef def;
    b2PolygonShape box;
    b2CircleShape circle;
    if (f.shape.kind == ColliderShape::Circle) {
      circle.m_p.Set(f.shape.center.x, f.shape.center.y);
      circle.m_radius = std::max(f.shape.radius, kMinExtent);
      def.shape = &circle;
    } else {
      box.SetAsBox(std::max(f.shape.halfExtents.x, kMinExtent), std::max(f.shape.halfExtents.y, kMinExtent),
                   b2Vec2(f.shape.center.x, f.shape.center.y), 0);
      def.shape = &box;
    }
    def.isSensor = c.isTrigger;
    def.density = c.isTrigger ? 0.0f : 1.0f;  // a body's mass sits in its solid shapes
    def.friction = kFriction;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&f);
    f.fixture = r.body->CreateFixture(&def);
    r.massDirty = true;
  }

  void destroyFixture(BodyRec& r, FixtureRec& f) {
    if (!f.fixture) return;
    r.body->DestroyFixture(f.fixture);
    f.fixture = nullptr;
    r.massDirty = true;
  }

  // Brings the record's view of the object's components up to date.
  static void refreshComponents(BodyRec& r, const SceneObject& o) {
    const auto& comps = o.components();
    bool same = comps.size() == r.seen.size();
    for (size_t i = 0; same && i < comps.size(); ++i)
      same = r.seen[i].get() == comps[i].get() && r.seenRemoved[i] == comps[i]->isBeingRemoved();
    if (same) return;
    r.seen.clear();
    r.seenRemoved.clear();
    r.rb = nullptr;
    r.colliders.clear();
    for (auto& c : comps) {
      r.seen.emplace_back(c.get());
      r.seenRemoved.push_back(c->isBeingRemoved());
      if (c->isBeingRemoved()) continue;
      if (!r.rb) r.rb = dynamic_cast<Rigidbody2D*>(c.get());
      if (auto* col = dynamic_cast<Collider*>(c.get())) r.colliders.push_back(col);
    }
  }

  // False when the record should go (object gone, or no collider and no body left).
  bool sync(BodyRec& r) {
    SceneObject* o = r.object.get();
    if (!o || o->isBeingDestroyed()) return false;
    refreshComponents(r, *o);
    Rigidbody2D* rb = r.rb;
    if (!rb && r.colliders.empty()) return false;
    if (isGrain(r)) return syncGrain(r, *o);
    if (r.grain >= 0) leaveHeap(r);
    const b2BodyType type = rb ? toB2(rb->bodyType) : b2_staticBody;
    placeBody(r, *o, type);
    if (rb) applyRigidbody(r, *rb);
    syncFixtures(r);
    if (r.massDirty) applyMass(r, type);
    return true;
  }

  // The body itself: made on first sight, its type, whether it takes part (its
  // object active, in reach), and where it is when its object moved.
  void placeBody(BodyRec& r, SceneObject& o, b2BodyType type) {
    const Rigidbody2D* rb = r.rb;
    bool live = o.activeInHierarchy();
    uint64_t version = o.transformVersion();
    bool moved = version != r.version || o.parent() != r.parent;
    if (!r.body) {
      b2BodyDef def;
      def.type = type;
      def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
      r.body = world.CreateBody(&def);
      moved = true;
    } else if (r.body->GetType() != type) {
      r.body->SetType(type);
      r.massDirty = true;
    }
    if (r.outOfReach && (type != b2_dynamicBody || (rb && (rb->velocityPending_ || rb->angularPending_ ||
                                                           r.body->GetGravityScale() != rb->gravityScale))))
      r.outOfReach = false;
    if (r.outOfReach && moved) {
      // Moved down with its parent (the cup going down), it stays out of reach;
      // moved up into reach, it comes back.
      placeFromObject(r, o);
      if (!wellBelow(r.body, fallOutLine)) r.outOfReach = false;
    }
    const bool enabled = live && !r.outOfReach;
    if (r.body->IsEnabled() != enabled) r.body->SetEnabled(enabled);
    if (moved) {
      placeFromObject(r, o);
      r.scale = o.lossyScale();
      r.version = version;
      r.parent = o.parent();
      if (live && !r.outOfReach) {
        if (type == b2_dynamicBody) wake(r.body);
        else wakeAround(r.body);
      }
    }
  }

  // The body's settings from its Rigidbody2D: gravity, damping, rotation, the
  // velocities set since the last step, and whether its mass changed.
  void applyRigidbody(BodyRec& r, Rigidbody2D& rb) {
    if (r.body->GetGravityScale() != rb.gravityScale) {
      r.body->SetGravityScale(rb.gravityScale);
      wake(r.body);
    }
    r.body->SetLinearDamping(std::max(0.0f, rb.drag));
    r.body->SetAngularDamping(std::max(0.0f, rb.angularDrag));
    if (r.body->IsFixedRotation() != rb.freezeRotation) r.body->SetFixedRotation(rb.freezeRotation);
    if (rb.velocityPending_) {
      r.body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.y));
      rb.velocityPending_ = false;
    }
    if (rb.angularPending_) {
      r.body->SetAngularVelocity(rb.angularVelocity_ * kDegToRad);
      rb.angularPending_ = false;
    }
    if (rb.mass != r.appliedMass) r.massDirty = true;
  }

  // The record's fixture for this collider, made (with a new id) on first sight.
  FixtureRec& findOrMakeFixture(BodyRec& r, Collider* c) {
    for (auto it = r.fixtures.rbegin(); it != r.fixtures.rend(); ++it)
      if ((*it)->raw == c && (*it)->collider.get() == c) return **it;
    auto made = std::make_unique<FixtureRec>();
    made->collider = c;
    made->raw = c;
    made->id = nextId++;
    made->owner = &r;
    r.fixtures.push_back(std::move(made));
    return *r.fixtures.back();
  }

  // Fixtures follow the object's colliders: new ones, changed shapes, enabled flags.
  void syncFixtures(BodyRec& r) {
    for (auto& f : r.fixtures) f->seen = false;
    for (Collider* c : r.colliders) {
      FixtureRec* f = &findOrMakeFixture(r, c);
      f->seen = true;
      if (!c->enabled()) {
        destroyFixture(r, *f);
        continue;
      }
      ColliderShape shape = c->shape(r.scale);
      if (f->fixture && shape == f->shape && c->isTrigger == f->trigger) continue;
      destroyFixture(r, *f);
      f->shape = shape;
      f->trigger = c->isTrigger;
      createFixture(r, *f, *c);
    }
    for (auto& f : r.fixtures)
      if (!f->seen) destroyFixture(r, *f);
    std::erase_if(r.fixtures, [](const std::unique_ptr<FixtureRec>& f) { return !f->seen; });
  }

  // The mass Box2D made from the fixtures, scaled to the Rigidbody2D's own.
  void applyMass(BodyRec& r, b2BodyType type) {
    const Rigidbody2D* rb = r.rb;
    r.body->ResetMassData();
    if (rb && type == b2_dynamicBody && rb->mass > 0) {
      b2MassData md;
      r.body->GetMassData(&md);
      if (md.mass > 0) {
        md.I *= rb->mass / md.mass;
        md.mass = rb->mass;
        r.body->SetMassData(&md);
      }
    }
    r.appliedMass = rb ? rb->mass : -1;
    r.massDirty = false;
  }

  // Grains: a dynamic body marked as one whose only collider is an enabled solid
  // circle on the object's centre.
  static bool isGrain(const BodyRec& r) {
    const Rigidbody2D* rb = r.rb;
    if (!rb || !rb->grain || rb->bodyType != RigidbodyType2D::Dynamic || r.colliders.size() != 1) return false;
    const Collider* c = r.colliders[0];
    if (!c->enabled() || c->isTrigger) return false;
    ColliderShape shape = c->shape(r.scale);
    return shape.kind == ColliderShape::Circle && shape.center.x == 0 && shape.center.y == 0;
  }

  // The record's one collider as a fixture record without a library fixture
  // (its id names it in trigger contacts).
  FixtureRec& grainFixture(BodyRec& r, Collider* c) {
    FixtureRec* f = &findOrMakeFixture(r, c);
    if (r.fixtures.size() > 1) std::erase_if(r.fixtures, [f](const std::unique_ptr<FixtureRec>& e) { return e.get() != f; });
    return *r.fixtures.front();
  }

  bool syncGrain(BodyRec& r, SceneObject& o) {
    Rigidbody2D* rb = r.rb;
    const bool live = o.activeInHierarchy();
    const uint64_t version = o.transformVersion();
    bool moved = version != r.version || o.parent() != r.parent || r.grain < 0;
    bool carry = false;
    Vec2 carried;
    if (r.body) {  // a body until now: it comes over with its motion
      b2Vec2 v = r.body->GetLinearVelocity();
      carried = {v.x, v.y};
      carry = true;
      world.DestroyBody(r.body);
      r.body = nullptr;
      for (auto& f : r.fixtures) f->fixture = nullptr;
      moved = true;
    }
    if (moved) r.scale = o.lossyScale();
    FixtureRec& f = grainFixture(r, r.colliders[0]);
    f.shape = r.colliders[0]->shape(r.scale);
    f.trigger = false;
    const float radius = std::max(f.shape.radius, kMinExtent);
    if (r.grain < 0) r.grain = heap.add({}, 0, radius, &r);
    GrainHeap::Grain& g = heap[r.grain];
    g.radius = radius;
    if (r.outOfReach && (rb->velocityPending_ || rb->angularPending_ || g.gravityScale != rb->gravityScale))
      r.outOfReach = false;
    if (moved) {
      Vec3 p = o.position();
      g.p = {p.x, p.y};
      g.angle = o.rotation() * kDegToRad;
      r.version = version;
      r.parent = o.parent();
      // Moved down with its parent it stays out of reach; moved up into reach, it comes back.
      if (r.outOfReach && g.p.y + g.radius > fallOutLine) r.outOfReach = false;
      if (live && !r.outOfReach) heap.wake(r.grain);
    }
    g.enabled = live && !r.outOfReach;
    if (carry) g.v = carried;
    if (g.gravityScale != rb->gravityScale) {
      g.gravityScale = rb->gravityScale;
      heap.wake(r.grain);
    }
    g.drag = std::max(0.0f, rb->drag);
    g.angularDrag = std::max(0.0f, rb->angularDrag);
    g.fixedRotation = rb->freezeRotation;
    if (rb->velocityPending_) {
      g.v = rb->velocity_;
      rb->velocityPending_ = false;
      heap.wake(r.grain);
    }
    if (rb->angularPending_) {
      g.w = rb->angularVelocity_ * kDegToRad;
      rb->angularPending_ = false;
      heap.wake(r.grain);
    }
    return true;
  }

  // No longer a grain (its collider or body changed): it goes on as a body,
  // made by the sync from its object, with the grain's motion.
  void leaveHeap(BodyRec& r) {
    const GrainHeap::Grain& g = heap[r.grain];
    if (r.rb && !r.rb->velocityPending_) {
      r.rb->velocity_ = g.v;
      r.rb->velocityPending_ = true;
    }
    heap.remove(r.grain);
    r.grain = -1;
    r.version = 0;
    for (auto& f : r.fixtures) f->fixture = nullptr;
    r.fixtures.clear();
  }

  // The fixed shapes of this step for the grains: the solid fixtures of the
  // enabled bodies that are not dynamic.
  std::vector<GrainHeap::Shape> grainShapes;
  void stepGrains(float dt) {
    if (heap.count() == 0) return;
    grainShapes.clear();
    for (b2Body* b : fixedBodies) {
      const b2Transform& xf = b->GetTransform();
      for (b2Fixture* fx = b->GetFixtureList(); fx; fx = fx->GetNext()) {
        if (fx->IsSensor()) continue;
        auto* f = reinterpret_cast<FixtureRec*>(fx->GetUserData().pointer);
        if (!f) continue;
        GrainHeap::Shape shape;
        b2Vec2 c = b2Mul(xf, b2Vec2(f->shape.center.x, f->shape.center.y));
        shape.center = {c.x, c.y};
        if (f->shape.kind == ColliderShape::Circle) {
          shape.kind = GrainHeap::Shape::Circle;
          shape.radius = std::max(f->shape.radius, kMinExtent);
        } else {
          b2Vec2 ax = xf.q.GetXAxis();
          shape.axis = {ax.x, ax.y};
          shape.half = {std::max(f->shape.halfExtents.x, kMinExtent), std::max(f->shape.halfExtents.y, kMinExtent)};
        }
        grainShapes.push_back(shape);
      }
    }
    heap.setShapes(grainShapes);
    b2Vec2 g = world.GetGravity();
    heap.step(dt, {g.x, g.y});
  }

  // Enabled bodies that are not dynamic, as the last sync left them: the
  // shapes a falling body could still meet.
  std::vector<b2Body*> fixedBodies;

  void syncAll() {
    bool dropped = false;
    fixedBodies.clear();
    for (size_t i = 0; i < bodies.size(); ++i) {
      BodyRec& r = *bodies[i];
      if (!r.raw) continue;
      if (!sync(r)) {
        drop(r);
        dropped = true;
      } else if (r.body && r.body->GetType() != b2_dynamicBody && r.body->IsEnabled()) {
        fixedBodies.push_back(r.body);
      }
    }
    if (dropped) removeDropped();
  }

  // A parent's transform while its children's bodies are written back: the
  // sprinkles share one (their cup), so its matrices are made once a step and
  // not again per child. Kept by the parent's transform version, so a parent
  // that is itself a body written back meanwhile is looked at again.
  struct ParentFrame {
    const SceneObject* object = nullptr;
    uint64_t version = 0;
    Affine toWorld, toLocal;
    float rotation = 0;
  };
  ParentFrame parentFrame;
  const ParentFrame& frameOf(const SceneObject& parent) {
    uint64_t v = parent.transformVersion();
    if (parentFrame.object != &parent || parentFrame.version != v) {
      parentFrame.object = &parent;
      parentFrame.version = v;
      parentFrame.toWorld = parent.localToWorld();
      parentFrame.toLocal = parentFrame.toWorld.inverse();
      parentFrame.rotation = parent.rotation();
    }
    return parentFrame;
  }

  // Dynamic and moving kinematic bodies to their objects: velocity, sleep,
  // position and rotation (as SceneObject's world setters would write them).
  void writeBack(BodyRec& r) {
    SceneObject* o = r.object.get();
    if (!o) return;
    Rigidbody2D* rb = r.rb;  // brought up to date by this step's sync; nothing ran since
    if (rb) {
      b2Vec2 v = r.body->GetLinearVelocity();
      if (!rb->velocityPending_) rb->velocity_ = {v.x, v.y};
      if (!rb->angularPending_) rb->angularVelocity_ = r.body->GetAngularVelocity() / kDegToRad;
      rb->sleeping_ = !r.body->IsAwake();
    }
    if (!r.body->IsAwake()) return;
    b2Vec2 p = r.body->GetPosition();
    writePose(r, *o, {p.x, p.y}, r.body->GetAngle() / kDegToRad, r.body->IsFixedRotation());
  }

  void writePose(BodyRec& r, SceneObject& o, Vec2 p, float deg, bool fixedRotation) {
    if (const SceneObject* parent = o.parent()) {
      const ParentFrame& f = frameOf(*parent);
      Vec3 local = o.localPosition();
      Vec3 cur = f.toWorld.apply(local);
      if (cur.x != p.x || cur.y != p.y) o.setLocalPosition(f.toLocal.apply({p.x, p.y, cur.z}));
      if (!fixedRotation && std::fabs(f.rotation + o.localRotation() - deg) > 1e-4f) o.setLocalRotation(deg - f.rotation);
    } else {
      Vec3 cur = o.position();
      if (cur.x != p.x || cur.y != p.y) o.setPosition({p.x, p.y, cur.z});
      if (!fixedRotation && std::fabs(o.rotation() - deg) > 1e-4f) o.setRotation(deg);
    }
    r.version = o.transformVersion();
    r.parent = o.parent();
  }

  // A grain after the heap's step: written back, and out of the simulation (or
  // ended) once it fell out of reach.
  void settleGrain(BodyRec& r, b2Vec2 gravity, float below) {
    GrainHeap::Grain& g = heap[r.grain];
    SceneObject* o = r.object.get();
    if (!g.enabled || !o) return;
    if (g.moved) writePose(r, *o, g.p, g.angle / kDegToRad, g.fixedRotation);
    Rigidbody2D* rb = r.rb;
    if (!rb->velocityPending_) rb->velocity_ = g.v;
    if (!rb->angularPending_) rb->angularVelocity_ = g.w / kDegToRad;
    rb->sleeping_ = !g.awake;
    if (!g.awake || gravity.x != 0 || gravity.y * g.gravityScale >= 0 || g.v.y >= 0 || g.p.y + g.radius > below) return;
    if (rb->destroyOutOfReach) outOfReachEnded.emplace_back(o);
    g.awake = false;
    g.enabled = false;
    r.outOfReach = true;
    rb->sleeping_ = true;
    if (!rb->velocityPending_) rb->velocity_ = {};
    if (!rb->angularPending_) rb->angularVelocity_ = 0;
  }

  // Rest. The library wakes both bodies of a contact whenever it starts or stops
  // touching. In a resting heap of round sprinkles, neighbours that sit a hair
  // apart cross that line by micrometres every few steps, so the heap's rest
  // clock starts over and it never sleeps, although every body in it stays below
  // the library's sleep tolerances. So the clock is kept here: a step below the
  // tolerances adds to a body's calm time, a faster one clears it, and bodies
  // joined by touching contacts (through dynamic and kinematic bodies, as the
  // library groups them) whose calm times all reach the library's time to sleep
  // are put to sleep together, as the library itself would have done. Any
  // contact or move wakes them as before.
  std::vector<BodyRec*> awake;
  std::vector<BodyRec*> group;
  // Objects whose bodies fell out of reach this step and end there (destroyOutOfReach).
  std::vector<Ref<SceneObject>> outOfReachEnded;
  uint32_t visit = 0;  // marks the bodies already met by this step's search for groups
  // A body that has fallen well below every shape it could meet (any collider
  // that is not itself falling, trigger or solid) and still falls, touching
  // nothing but other such bodies, can only fall on forever: it is put to sleep
  // there (a sprinkle that went over the table's edge, out of view) and left out
  // of the simulation, so the ones that follow it over the edge fall past
  // instead of piling up on it. Sprinkles that spill over together fall in
  // clumps, touching one another all the way down; a clump goes as its bodies
  // pass the line. A move up into reach, a velocity or a new gravity scale given
  // by code brings a body back.
  static constexpr float kFallOutDepth = 10;  // units below the lowest such shape
  float fallOutLine = -b2_maxFloat;           // as the last step drew it
  float lowestShape() {
    float lowest = b2_maxFloat;
    for (b2Body* b : fixedBodies) {
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
        lowest = std::min(lowest, box.lowerBound.y);
      }
    }
    return lowest;
  }
  static bool wellBelow(b2Body* b, float line) {
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, b->GetTransform(), 0);
      if (box.upperBound.y > line) return false;
    }
    return true;
  }
  static bool fellOut(b2Body* b, b2Vec2 gravity, float line) {
    if (gravity.x != 0 || gravity.y * b->GetGravityScale() >= 0 || b->GetLinearVelocity().y >= 0) return false;
    // The depth first: it rules out a body in a heap without walking its contacts.
    if (!wellBelow(b, line)) return false;
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next)
      if (e->contact->IsTouching() && (e->other->GetType() != b2_dynamicBody || !wellBelow(e->other, line))) return false;
    return true;
  }

  // After a step: bodies written back to their objects, and the rest clock.
  void settle(float dt) {
    constexpr float kLin2 = b2_linearSleepTolerance * b2_linearSleepTolerance;
    constexpr float kAng2 = b2_angularSleepTolerance * b2_angularSleepTolerance;
    const float lowest = lowestShape();
    const float below = lowest == b2_maxFloat ? -b2_maxFloat : lowest - kFallOutDepth;
    fallOutLine = below;
    const b2Vec2 gravity = world.GetGravity();
    awake.clear();
    bool anyCalm = false;
    parentFrame = {};
    for (auto& rp : bodies) {
      BodyRec& r = *rp;
      if (r.grain >= 0) {
        settleGrain(r, gravity, below);
        continue;
      }
      b2Body* b = r.body;
      if (!b || b->GetType() == b2_staticBody || !b->IsEnabled()) continue;
      writeBack(r);  // one pass over the bodies for both
      if (!b->IsAwake()) continue;
      if (b->GetType() == b2_dynamicBody && b->IsSleepingAllowed() && fellOut(b, gravity, below)) {
        if (r.rb && r.rb->destroyOutOfReach && r.object) outOfReachEnded.emplace_back(r.object.get());
        b->SetAwake(false);
        b->SetEnabled(false);  // its contacts go with it
        r.outOfReach = true;
        if (r.rb) {
          r.rb->sleeping_ = true;
          if (!r.rb->velocityPending_) r.rb->velocity_ = {};
          if (!r.rb->angularPending_) r.rb->angularVelocity_ = 0;
        }
        continue;
      }
      b2Vec2 v = b->GetLinearVelocity();
      float w = b->GetAngularVelocity();
      if (!b->IsSleepingAllowed() || b2Dot(v, v) > kLin2 || w * w > kAng2) r.calm = 0;
      else r.calm += dt;
      anyCalm = anyCalm || r.calm >= b2_timeToSleep;
      awake.push_back(&r);
    }
    // A group sleeps only when all of its bodies are calm long enough: with
    // none so far (a heap still falling), no group can.
    if (!anyCalm) return;
    // Each group of calm bodies is found from one of them, over touching solid
    // contacts to other calm bodies; one that touches a body not calm long
    // enough belongs to that body's group, which stays awake. Only the contacts
    // of calm bodies are looked at.
    ++visit;
    for (BodyRec* seed : awake) {
      if (seed->calm < b2_timeToSleep || seed->visit == visit) continue;
      seed->visit = visit;
      group.assign(1, seed);
      bool restless = false;
      for (size_t i = 0; i < group.size(); ++i)
        for (b2ContactEdge* e = group[i]->body->GetContactList(); e; e = e->next) {
          b2Contact* c = e->contact;
          if (!c->IsTouching() || !c->IsEnabled() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
          if (e->other->GetType() == b2_staticBody || !e->other->IsAwake()) continue;
          auto* other = reinterpret_cast<BodyRec*>(e->other->GetUserData().pointer);
          if (!other) continue;
          if (other->calm < b2_timeToSleep) restless = true;
          else if (other->visit != visit) {
            other->visit = visit;
            group.push_back(other);
          }
        }
      if (restless) continue;
      for (BodyRec* r : group) {
        r->body->SetAwake(false);
        if (r->rb) r->rb->sleeping_ = true;
      }
    }
  }

  static uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
  }

  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    Ref<Collider> a, b;
  };

  std::vector<Event> findTriggerEvents() {
    struct Found {
      uint64_t key;
      FixtureRec* a;
      FixtureRec* b;
    };
    std::vector<Found> found;
    struct Query : b2QueryCallback {
      std::vector<b2Fixture*> hits;
      bool ReportFixture(b2Fixture* f) override {
        hits.push_back(f);
        return true;
      }
    } query;
    for (auto& rp : bodies) {
      BodyRec& r = *rp;
      if (!r.body || !r.body->IsEnabled()) continue;
      for (auto& fp : r.fixtures) {
        FixtureRec& f = *fp;
        if (!f.fixture || !f.trigger) continue;
        b2AABB box;
        f.fixture->GetShape()->ComputeAABB(&box, r.body->GetTransform(), 0);
        query.hits.clear();
        world.QueryAABB(&query, box);
        heap.query({box.lowerBound.x, box.lowerBound.y}, {box.upperBound.x, box.upperBound.y}, [&](int id) {
          const GrainHeap::Grain& g = heap[id];
          auto* gr = static_cast<BodyRec*>(g.user);
          if (!gr || gr == &r || gr->fixtures.empty()) return;
          b2CircleShape circle;
          circle.m_radius = g.radius;
          const b2Transform at(b2Vec2(g.p.x, g.p.y), b2Rot(0));
          if (!b2TestOverlap(f.fixture->GetShape(), 0, &circle, 0, r.body->GetTransform(), at)) return;
          FixtureRec* other = gr->fixtures.front().get();
          found.push_back({pairKey(f.id, other->id), &f, other});
        });
        for (b2Fixture* g : query.hits) {
          if (g->GetBody() == r.body) continue;
          auto* other = reinterpret_cast<FixtureRec*>(g->GetUserData().pointer);
          if (!other) continue;
          // Two triggers find each other twice; the one with the smaller id keeps the pair.
          if (other->trigger && other->id < f.id) continue;
          if (!b2TestOverlap(f.fixture->GetShape(), 0, g->GetShape(), 0, r.body->GetTransform(),
                             g->GetBody()->GetTransform()))
            continue;
          found.push_back({pairKey(f.id, other->id), &f, other});
        }
      }
    }
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
                found.end());

    std::vector<Event> events;
    events.reserve(found.size());
    std::vector<std::pair<uint64_t, Contact>> next;
    next.reserve(found.size());
    for (const Found& p : found) {
      FixtureRec* lo = p.a->id < p.b->id ? p.a : p.b;
      FixtureRec* hi = lo == p.a ? p.b : p.a;
      Contact c{lo->collider, hi->collider};
      if (!alive(c.a.get()) || !alive(c.b.get())) continue;
      events.push_back({hasKey(contacts, p.key) ? Kind::Stay : Kind::Enter, c.a, c.b});
      next.emplace_back(p.key, std::move(c));
    }
    for (auto& [key, c] : contacts) {
      if (hasKey(next, key)) continue;
      // Parted, disabled or deactivated: exit. Removed or destroyed: gone without a word.
      if (alive(c.a.get()) && alive(c.b.get())) events.push_back({Kind::Exit, c.a, c.b});
    }
    contacts = std::move(next);
    return events;
  }

  static void deliver(const Event& e) {
    auto send = [&](const Ref<Collider>& self, const Ref<Collider>& other) {
      Collider* s = self.get();
      Collider* o = other.get();
      if (!s || !o) return;
      deliverToObject(s->object(), [&](Component& c) {
        switch (e.kind) {
          case Kind::Enter: c.onTriggerEnter(*o); break;
          case Kind::Stay: c.onTriggerStay(*o); break;
          case Kind::Exit: c.onTriggerExit(*o); break;
        }
      });
    };
    send(e.a, e.b);
    send(e.b, e.a);
  }
};

Physics::Physics(Engine& e) : engine_(e), impl_(std::make_unique<Impl>()) {
  // Discrete collision, as game bodies usually have: the time-of-impact pass costs
  // more than the whole rest of a step once hundreds of small bodies pile up.
  impl_->world.SetContinuousPhysics(false);
}
Physics::~Physics() = default;

void Physics::simulate(float gameDt) {
  accumulator_ += gameDt;
  while (accumulator_ >= Time::fixedDeltaTime - kTimeEpsilon) {
    accumulator_ -= Time::fixedDeltaTime;
    step();
    ++steps_;
  }
}

void Physics::step() {
  impl_->syncAll();
  const auto before = std::chrono::steady_clock::now();
  impl_->world.Step(Time::fixedDeltaTime, kVelocityIterations, kPositionIterations);
  librarySeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
  impl_->stepGrains(Time::fixedDeltaTime);
  impl_->settle(Time::fixedDeltaTime);
  for (auto& o : impl_->outOfReachEnded)
    if (o && !o->isBeingDestroyed()) engine_.destroy(o.get());
  impl_->outOfReachEnded.clear();
  // Handlers may create, move, disable or destroy anything; the next step picks it up.
  for (const auto& e : impl_->findTriggerEvents()) Impl::deliver(e);
}

Vec2 Physics::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

void Physics::setGravity(Vec2 g) {
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
  for (auto& r : impl_->bodies) {
    r->outOfReach = false;
    if (r->grain >= 0) impl_->heap.wake(r->grain);
  }
  for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) Impl::wake(b);
}

std::vector<Collider*> Physics::overlapPoint(Vec2 world) { return pointQuery(world, false); }

std::vector<Collider*> Physics::touchPoint(Vec2 world) { return pointQuery(world, true); }

std::vector<Collider*> Physics::pointQuery(Vec2 world, bool touch) {
  impl_->syncAll();
  struct Query : b2QueryCallback {
    Vec2 point;
    bool touch = false;
    std::vector<Collider*> out;
    bool ReportFixture(b2Fixture* f) override {
      auto* rec = reinterpret_cast<Impl::FixtureRec*>(f->GetUserData().pointer);
      Collider* c = rec ? rec->collider.get() : nullptr;
      if (c && alive(c) && (touch ? c->touchPoint(point) : c->overlapPoint(point))) out.push_back(c);
      return true;
    }
  } q;
  q.point = world;
  q.touch = touch;
  const float reach = 1e-4f + (touch ? Collider::kMaxTouchMargin : 0.0f);
  b2AABB box;
  box.lowerBound.Set(world.x - reach, world.y - reach);
  box.upperBound.Set(world.x + reach, world.y + reach);
  impl_->world.QueryAABB(&q, box);
  impl_->heap.query({world.x, world.y}, {world.x, world.y}, [&](int id) {
    const GrainHeap::Grain& g = impl_->heap[id];
    auto* r = static_cast<Impl::BodyRec*>(g.user);
    if (!r || r->fixtures.empty() || (world - g.p).length() > g.radius) return;
    Collider* c = r->fixtures.front()->collider.get();
    if (c && alive(c)) q.out.push_back(c);
  });
  return q.out;
}

void Physics::syncTransforms() { impl_->syncAll(); }

void Physics::track(SceneObject& o) { impl_->track(o); }

size_t Physics::bodyCount() const {
  size_t n = 0;
  for (auto& r : impl_->bodies)
    if (r->body || r->grain >= 0) ++n;
  return n;
}

size_t Physics::triggerContactCount() const { return impl_->contacts.size(); }

}  // namespace cr
