// 2D physics: colliders, bodies and trigger contacts, stepped in fixed steps of
// 0.02 s of game time (frame step 4).
#pragma once
#include <memory>

namespace cr {

class Engine;

class Physics {
 public:
  explicit Physics(Engine& e);
  ~Physics();
  // Runs as many fixed steps as the accumulated game time allows.
  void simulate(float gameDt);
  int stepsRun() const { return steps_; }

 private:
  Engine& engine_;
  double accumulator_ = 0;
  int steps_ = 0;
};

}  // namespace cr
