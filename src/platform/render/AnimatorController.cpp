/*
 * Samples key tracks and turns a JSON document into a read-only animator controller. parse reads
 * all states first and only then resolves names to indices, because "next", "initial" and
 * transitions may point at states further down the list. The helpers throw a Fault at the first
 * problem; parse catches it and returns null with the message, so a half-built controller never
 * gets out. Sampling relies on the key order that the reader enforces.
 */
#include "platform/render/AnimatorController.h"

#include <algorithm>

#include "platform/content/Range.h"
#include "platform/render/Assets.h"

namespace cr {

// Holds the first value before the first key and the last value after the last one, and blends
// linearly between. With keys 0 at 0 s and 10 at 2 s, t = 0.5 gives u = 0.25 and the value 2.5.
std::array<float, 4> AnimationTrack::sample(float t) const {
  if (keys.empty()) return {0, 0, 0, 1};
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& b = keys[i];
    // Stops at the first key not before t. Where two keys share a time, t exactly there gives the
    // earlier key's value and any later t starts from the second, which makes a sudden jump.
    if (t > b.time) continue;
    const Key& a = keys[i - 1];
    float span = b.time - a.time;
    float u = span > 0 ? (t - a.time) / span : 1;
    std::array<float, 4> out{};
    for (int k = 0; k < 4; ++k) out[k] = a.value[k] + (b.value[k] - a.value[k]) * u;
    return out;
  }
  return keys.back().value;
}

// Linear search that also works on a partly filled list, as readState uses it while the states are
// still being added.
int AnimatorController::stateIndex(const std::string& n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {
struct Fault {
  std::string what;
};

// Times, rates and pose values: finite and of a sane size, so no key or state
// length is ever infinite or NaN.
float number(const nlohmann::json& v, const std::string& where, Range r = Range::coordinate()) {
  if (!v.is_number()) throw Fault{where + ": expected a number"};
  double d = v.get<double>();
  // The range is checked on the double, before narrowing to float.
  if (!r.contains(d)) throw Fault{where + ": expected " + r.describe(false) + ", got " + v.dump()};
  return static_cast<float>(d);
}

// The property decides how many numbers a key needs and what fills the rest: a localPosition of
// [3, 4] is stored as {3, 4, 0, 1}, and a colour of three numbers gets alpha 1.
AnimationTrack readTrack(const std::string& prop, const nlohmann::json& keys, const std::string& where) {
  AnimationTrack t;
  size_t minN = 2, maxN = 3;
  std::array<float, 4> fill{0, 0, 0, 1};
  if (prop == "localPosition") t.property = AnimationTrack::LocalPosition;
  else if (prop == "localScale") t.property = AnimationTrack::LocalScale, fill = {1, 1, 1, 1};
  else if (prop == "localRotation") t.property = AnimationTrack::LocalRotation, minN = maxN = 1;
  else if (prop == "color") t.property = AnimationTrack::Tint, minN = 3, maxN = 4, fill = {1, 1, 1, 1};
  else throw Fault{where + ": unknown key '" + prop + "' (localPosition, localScale, localRotation, color)"};
  if (!keys.is_array() || keys.empty()) throw Fault{where + "." + prop + ": expected a list of [time, value]"};
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string at = where + "." + prop + "[" + std::to_string(i) + "]";
    const auto& k = keys[i];
    if (!k.is_array() || k.size() != 2) throw Fault{at + ": expected [time, value]"};
    AnimationTrack::Key key;
    key.time = number(k[0], at, Range::nonNegative(3600));
    key.value = fill;
    // Only localRotation has a minimum of one, so only it may be written as a bare number as well
    // as a one-element list.
    if (minN == 1 && k[1].is_number()) {
      key.value[0] = number(k[1], at);
    } else {
      if (!k[1].is_array() || k[1].size() < minN || k[1].size() > maxN)
        throw Fault{at + ": value needs " + std::to_string(minN) + " to " + std::to_string(maxN) + " numbers"};
      for (size_t j = 0; j < k[1].size(); ++j) key.value[j] = number(k[1][j], at);
    }
    // Equal times pass, since they express a jump; sample walks the keys in order and needs times
    // that never decrease.
    if (!t.keys.empty() && key.time < t.keys.back().time) throw Fault{at + ": key times must not go back"};
    t.keys.push_back(key);
  }
  return t;
}

// One entry of "states": its name, loop flag, frames, key tracks and length.
AnimatorState readState(const nlohmann::json& s, size_t i, const AnimatorController& c, Assets& assets) {
  std::string where = "states[" + std::to_string(i) + "]";
  if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) throw Fault{where + ": needs a \"name\""};
  AnimatorState st;
  st.name = s["name"].get<std::string>();
  where = "state '" + st.name + "'";
  // The controller holds only the states read so far, so a clash is reported at the second of the
  // two.
  if (c.stateIndex(st.name) >= 0) throw Fault{where + ": named twice"};
  // A misspelt field is refused rather than silently ignored. "next" is let through here and
  // resolved in linkStates.
  for (auto& [key, v] : s.items())
    if (key != "name" && key != "length" && key != "loop" && key != "fps" && key != "frames" && key != "keys" &&
        key != "next")
      throw Fault{where + ": unknown field '" + key + "'"};
  if (s.contains("loop")) {
    if (!s["loop"].is_boolean()) throw Fault{where + ".loop: expected true or false"};
    st.loop = s["loop"].get<bool>();
  }
  // The lower bound also keeps the division by fps below away from zero.
  float fps = s.contains("fps") ? number(s["fps"], where + ".fps", Range::between(0.1, 1000)) : 12;
  if (s.contains("frames")) {
    if (!s["frames"].is_array()) throw Fault{where + ".frames: expected a list of sprite names"};
    for (auto& f : s["frames"]) {
      if (!f.is_string()) throw Fault{where + ".frames: expected sprite names"};
      std::string sn = f.get<std::string>();
      if (!assets.spriteExists(sn)) throw Fault{where + ".frames: no sprite '" + sn + "' in content/art"};
      SpriteRef sp = assets.sprite(sn);
      if (!sp) throw Fault{where + ".frames: sprite '" + sn + "' could not be read"};
      st.frames.push_back(std::move(sp));
    }
  }
  float lastKey = 0;
  if (s.contains("keys")) {
    if (!s["keys"].is_object()) throw Fault{where + ".keys: expected an object of tracks"};
    for (auto& [prop, keys] : s["keys"].items()) {
      st.tracks.push_back(readTrack(prop, keys, where + ".keys"));
      lastKey = std::max(lastKey, st.tracks.back().keys.back().time);
    }
  }
  // An explicit length wins, then the latest key time, then the frame count over fps. Six frames
  // at 12 fps last 0.5 s, but with a last key at 2 s the state lasts 2 s. A state with neither
  // frames nor a key after 0 has length 0.
  if (s.contains("length")) {
    st.length = number(s["length"], where + ".length", Range::nonNegative(3600));
  } else if (lastKey > 0) {
    st.length = lastKey;
  } else {
    st.length = static_cast<float>(st.frames.size()) / fps;
  }
  return st;
}

// The names that point at states ("next", "initial"), once every state is known.
void linkStates(const nlohmann::json& doc, AnimatorController& c) {
  const auto& states = doc["states"];
  // readState added one state per entry in the same order, so index i means the same state in the
  // JSON and in the controller.
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].contains("next")) {
      const auto& n = states[i]["next"];
      // A value that is not a string ends in the same error as an unknown name.
      int idx = n.is_string() ? c.stateIndex(n.get<std::string>()) : -1;
      if (idx < 0) throw Fault{"state '" + c.states[i].name + "'.next: no such state"};
      c.states[i].next = idx;
    }
  if (doc.contains("initial")) {
    const auto& n = doc["initial"];
    c.initial = n.is_string() ? c.stateIndex(n.get<std::string>()) : -1;
    if (c.initial < 0) throw Fault{"initial: no such state"};
  }
}

void readTransitions(const nlohmann::json& doc, AnimatorController& c) {
  if (!doc.contains("transitions")) return;
  if (!doc["transitions"].is_array()) throw Fault{"transitions: expected a list"};
  for (size_t i = 0; i < doc["transitions"].size(); ++i) {
    const auto& t = doc["transitions"][i];
    std::string where = "transitions[" + std::to_string(i) + "]";
    if (!t.is_object() || !t.contains("trigger") || !t["trigger"].is_string() || !t.contains("to") || !t["to"].is_string())
      throw Fault{where + ": needs \"trigger\" and \"to\""};
    AnimatorTransition tr;
    tr.trigger = t["trigger"].get<std::string>();
    tr.to = c.stateIndex(t["to"].get<std::string>());
    if (tr.to < 0) throw Fault{where + ".to: no state '" + t["to"].get<std::string>() + "'"};
    // A missing or non-string "from" counts as "*", which leaves tr.from at its default. A state
    // actually named "*" therefore can't be given as a source.
    std::string from = t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "*";
    if (from != "*") {
      tr.from = c.stateIndex(from);
      if (tr.from < 0) throw Fault{where + ".from: no state '" + from + "'"};
    }
    c.transitions.push_back(std::move(tr));
  }
}
}  // namespace

// On failure the result is null and error holds the reason; on success error is left untouched.
std::shared_ptr<const AnimatorController> AnimatorController::parse(const nlohmann::json& doc, const std::string& name,
                                                                    Assets& assets, std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  try {
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
      throw Fault{"expected {\"states\": [...]} with at least one state"};
    const auto& states = doc["states"];
    for (size_t i = 0; i < states.size(); ++i) c->states.push_back(readState(states[i], i, *c, assets));
    linkStates(doc, *c);
    readTransitions(doc, *c);
  } catch (const Fault& f) {
    error = f.what;
    // The JSON library's own exceptions are turned into the same null result; other exception
    // types pass through to the caller.
    return nullptr;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return nullptr;
  }
  return c;
}

}  // namespace cr
