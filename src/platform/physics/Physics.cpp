#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"

namespace cr {

Physics::Physics(Engine& e) : engine_(e) {}
Physics::~Physics() = default;

void Physics::simulate(float gameDt) {
  accumulator_ += gameDt;
  while (accumulator_ >= Time::fixedDeltaTime - kTimeEpsilon) {
    accumulator_ -= Time::fixedDeltaTime;
    ++steps_;
  }
}

}  // namespace cr
