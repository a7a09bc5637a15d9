// Animation clips and the states that play them, read from
// content/animations/<name>.json:
//
//   { "initial": "Open",
//     "states": [
//       { "name": "Open", "length": 0.3, "next": "Idle",
//         "keys": { "localScale": [[0, [0, 0, 1]], [0.3, [1, 1, 1]]] } },
//       { "name": "Idle", "loop": true, "fps": 8, "frames": ["process/spoon_1", "process/spoon_2"] },
//       { "name": "Close", "length": 0.25,
//         "keys": { "localScale": [[0, [1, 1, 1]], [0.25, [0, 0, 1]]],
//                   "color": [[0, [1, 1, 1, 1]], [0.25, [1, 1, 1, 0]]] } } ],
//     "transitions": [ { "from": "*", "trigger": "Close", "to": "Close" } ] }
//
// A state shows sprite frames (evenly over its length) and/or moves transform
// keys (localPosition, localScale: [x, y] or [x, y, z]; localRotation: degrees;
// color: [r, g, b] or [r, g, b, a]), linearly between keys. Its length is
// "length", else the last key's time, else frames / fps (fps 12 by default).
// A looping state repeats; one that does not stops on its last pose, or goes to
// "next" when it ends. A trigger moves from a state ("*": from any state) to
// another. Every name is checked when the file is read.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/Sprite.h"

namespace cr {

class Assets;

struct AnimationTrack {
  enum Property { LocalPosition, LocalScale, LocalRotation, Tint } property = LocalPosition;
  struct Key {
    float time = 0;
    std::array<float, 4> value{0, 0, 0, 1};
  };
  std::vector<Key> keys;  // by time
  // The value at time t (held before the first and after the last key).
  std::array<float, 4> sample(float t) const;
};

struct AnimatorState {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<SpriteRef> frames;
  std::vector<AnimationTrack> tracks;
  int next = -1;  // state to enter when a non-looping state ends
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  std::string trigger;
  int to = 0;
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int initial = 0;
  int stateIndex(const std::string& n) const;

  // Reads a controller; on a fault returns nullptr and says why in `error`
  // (naming the state and key). Sprite frames are read through `assets`.
  static std::shared_ptr<const AnimatorController> parse(const nlohmann::json& doc, const std::string& name, Assets& assets,
                                                         std::string& error);
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace cr
