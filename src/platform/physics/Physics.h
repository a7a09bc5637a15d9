// 2D physics: colliders (BoxCollider2D, CircleCollider2D, with a trigger flag),
// bodies (Rigidbody2D: static, kinematic, dynamic with gravity scale) and
// trigger contacts, stepped in fixed steps of 0.02 s of game time (frame step 4).
//
// Every object that carries a collider or a body has one simulated body here,
// built from the object's own colliders (colliders on children make bodies of
// their own). Each step: bodies are brought in line with objects whose transform
// moved (by code, a tween or a parent), the world is stepped (gravity
// (0, -9.81); dynamic bodies rest on solid colliders), dynamic and moving
// kinematic bodies are written back to their objects, and then trigger contacts
// are worked out and delivered.
//
// Trigger contacts: every pair of enabled colliders on active objects, at least
// one of them a trigger, is tested for overlap each step, whatever the bodies
// (two still pieces too). A pair's first overlapping step delivers
// onTriggerEnter, each following one onTriggerStay, and the step they part (or
// one is disabled or its object deactivated) onTriggerExit, to every component
// of both objects (disabled components too), with the other collider as the
// argument. A collider that is removed, or whose object is destroyed, ends its
// contacts silently. Components of inactive or dying objects get nothing.
//
// The physics library stays inside Physics.cpp; game code sees only this header
// and the component headers.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

class Engine;
class SceneObject;
class Collider;

class Physics {
 public:
  explicit Physics(Engine& e);
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Runs as many fixed steps as the accumulated game time allows.
  void simulate(float gameDt);
  int stepsRun() const { return steps_; }

  Vec2 gravity() const;  // units per second squared
  void setGravity(Vec2 g);

  // Enabled colliders of active objects whose shape holds the point, triggers
  // included, in no particular order (valid until the end of the frame).
  std::vector<Collider*> overlapPoint(Vec2 world);
  // The same for a press: shapes grown by their colliders' touchMargin.
  std::vector<Collider*> touchPoint(Vec2 world);
  // Brings every body in line with its object now; each step starts with it.
  void syncTransforms();

  // Colliders and bodies announce their object as they wake. An object is
  // dropped once it is destroyed or carries neither.
  void track(SceneObject& o);

  // For tests and benchmarks: simulated bodies and trigger contacts now, and
  // the wall time spent inside the physics library's own steps so far.
  size_t bodyCount() const;
  size_t triggerContactCount() const;
  double librarySeconds() const { return librarySeconds_; }

 private:
  std::vector<Collider*> pointQuery(Vec2 world, bool touch);
  struct Impl;
  void step();
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  double accumulator_ = 0;
  int steps_ = 0;
  double librarySeconds_ = 0;
};

}  // namespace cr
