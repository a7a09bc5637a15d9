/*
 * Keeps the one instance in a function-local static pointer; Instance() fills it whenever it is
 * empty, so a call after resetForTests() builds a new object with default fields.
 */
#include "shell/GameManager.h"

#include <memory>

namespace cr {

namespace {
std::unique_ptr<GameManager>& slot() {
  static std::unique_ptr<GameManager> g;
  return g;
}
}  // namespace

GameManager& GameManager::Instance() {
  if (!slot()) slot() = std::make_unique<GameManager>();
  return *slot();
}

bool GameManager::exists() { return slot() != nullptr; }

void GameManager::resetForTests() { slot().reset(); }

}  // namespace cr
