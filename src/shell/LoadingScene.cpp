/*
 * Swaps the start-up panel for the game, skipping either reference when unset.
 */
#include "shell/LoadingScene.h"

namespace cr {

void LoadingScene::whenFull() {
  if (loadingScene) loadingScene->setActive(false);
  if (game) game->setActive(true);
}

}  // namespace cr
