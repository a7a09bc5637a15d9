// Answers the grown-up check through the real pointer path, as a grown-up
// would: reads the question on the popup, taps the keys of the pad and OK (or
// a given entry, or the close button).
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "menus/GrownUpCheck.h"
#include "platform/backends/headless/HeadlessRunner.h"
#include "platform/core/Persistent.h"
#include "platform/core/SceneObject.h"
#include "platform/net/UrlGate.h"

namespace crtest {

inline cr::GrownUpCheck* openCheck(const cr::Engine& e) {
  cr::GrownUpCheck* c = cr::keptInstance<cr::GrownUpCheck>(e);
  return c && c->asking() ? c : nullptr;
}

inline cr::SceneObject* checkKey(const cr::Engine& e, const std::string& name) {
  cr::GrownUpCheck* c = cr::keptInstance<cr::GrownUpCheck>(e);
  return c && c->popup ? c->popup->findChild(name) : nullptr;
}

inline void tapCheckKey(cr::HeadlessRunner& r, const std::string& name) {
  cr::SceneObject* key = checkKey(r.engine(), name);
  ASSERT_NE(key, nullptr) << name;
  r.tapWorld(key->position());
}

// Types `entry` (default: the right answer) and taps OK.
inline void answerCheck(cr::HeadlessRunner& r, std::optional<std::string> entry = std::nullopt) {
  cr::GrownUpCheck* c = openCheck(r.engine());
  ASSERT_NE(c, nullptr) << "no grown-up check is open";
  const std::string typed = entry ? *entry : std::to_string(c->left() * c->right());
  for (char d : typed) tapCheckKey(r, std::string("Key") + d);
  tapCheckKey(r, "OkKey");
}

// A grown-up who passes every check at once: for tests about which address a
// way out opens, not about the check (whose own tests are GrownUpCheckTest).
// Install it with engine.setUrlGate(&gate) before the way out is taken.
class PassingCheck final : public cr::net::UrlGate {
 public:
  bool ask(const std::string& url, std::function<void(bool)> decided) override {
    asked.push_back(url);
    decided(true);
    return true;
  }
  bool asking() const override { return false; }
  void cancel() override {}
  std::vector<std::string> asked;
};

// A child who cannot answer: every check is asked, then cancelled.
class CancellingCheck final : public cr::net::UrlGate {
 public:
  bool ask(const std::string& url, std::function<void(bool)> decided) override {
    asked.push_back(url);
    decided(false);
    return true;
  }
  bool asking() const override { return false; }
  void cancel() override {}
  std::vector<std::string> asked;
};

}  // namespace crtest
