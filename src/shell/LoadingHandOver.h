// Button hooks for content that moves to another scene through the loading
// scene: Load() hands over at once, FadeAndLoad() runs the fade-and-load
// sequence first. The target is the scene name in `target`.
#pragma once
#include <string>

#include "platform/content/Schema.h"

namespace cr {

class LoadingHandOver : public Component {
 public:
  std::string target;

  void Load();
  void FadeAndLoad();

  static void describe(Schema<LoadingHandOver>& s);
};

}  // namespace cr
