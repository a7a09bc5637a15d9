// Small builders for fixture scene JSON used by the physics and input tests.
#pragma once
#include <string>
#include <vector>

namespace crtest::sj {

// Builds scene JSON by pasting strings together: the component builders return one JSON object
// each, object() joins them into a named and placed entry, and scene() wraps the entries into the
// text a test loads. Names, labels and extra text go in unescaped, so a quote or backslash in them
// would break the JSON. Floats are printed with six decimals: 0.5f becomes 0.500000, but 1e-7f
// becomes 0.000000.
inline std::string num(float v) {
  std::string s = std::to_string(v);
  return s;
}

// The separator is added only once something has been written, so an empty list gives an empty
// string and the caller's brackets form a valid empty array.
inline std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// {"name": ..., "position": [x, y, 0], "components": [...], extra}
inline std::string object(const std::string& name, float x, float y, const std::vector<std::string>& components,
                          const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "position": [)" + num(x) + ", " + num(y) + R"(, 0], "components": [)" +
         join(components) + "]" + (extra.empty() ? "" : ", " + extra) + "}";
}

// extra is ready-made JSON members without a leading comma, since the comma is added here.
inline std::string box(float w, float h, bool trigger = false, const std::string& extra = "") {
  return R"({"type": "BoxCollider2D", "size": [)" + num(w) + ", " + num(h) + R"(], "isTrigger": )" +
         (trigger ? "true" : "false") + (extra.empty() ? "" : ", " + extra) + "}";
}

inline std::string circle(float r, bool trigger = false, const std::string& extra = "") {
  return R"({"type": "CircleCollider2D", "radius": )" + num(r) + R"(, "isTrigger": )" + (trigger ? "true" : "false") +
         (extra.empty() ? "" : ", " + extra) + "}";
}

inline std::string body(const std::string& type, float gravityScale = 1) {
  return R"({"type": "Rigidbody2D", "bodyType": ")" + type + R"(", "gravityScale": )" + num(gravityScale) + "}";
}

inline std::string probe(const std::string& label) { return R"({"type": "Probe", "label": ")" + label + R"("})"; }

inline std::string sprite(const std::string& layer, int order) {
  return R"({"type": "SpriteRenderer", "sortingLayer": ")" + layer + R"(", "sortingOrder": )" + std::to_string(order) + "}";
}

// An orthographic camera of size 5 at the origin, tagged as the main camera.
inline std::string camera() {
  return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]})";
}

inline std::string scene(const std::vector<std::string>& objects) { return R"({"objects": [)" + join(objects) + "]}"; }

}  // namespace crtest::sj
