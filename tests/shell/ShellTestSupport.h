// Helpers for the shell and ads tests: the game tests' fixture
// (crtest::GameTest), copies of real scenes (with the art
// they name) into a throwaway content folder, and a counter of the ad
// operations the engine reports.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/AdsComponents.h"
#include "platform/core/Engine.h"
#include "shell/ShellComponents.h"
#include "support/Fixture.h"

namespace shelltest {

class ShellTest : public crtest::GameTest {};

// Copies content/scenes/<name>.json and every art file it names into `c`: loose
// PNGs, and the atlas index with the pages of the packed sprites it names.
inline void copyRealScene(const crtest::TempContent& c, const std::string& name) {
  std::string rel = "scenes/" + name + ".json";
  c.copyFromContent(rel);
  std::ifstream in(crtest::contentDir() / rel);
  nlohmann::json doc = nlohmann::json::parse(in);
  nlohmann::json atlas = nlohmann::json::object();
  if (std::filesystem::exists(crtest::contentDir() / "art/atlas.json")) {
    std::ifstream a(crtest::contentDir() / "art/atlas.json");
    atlas = nlohmann::json::parse(a)["sprites"];
    c.copyFromContent("art/atlas.json");
  }
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& v) {
    if (v.is_string()) {
      std::string art = "art/" + v.get<std::string>() + ".png";
      std::error_code ec;
      if (std::filesystem::is_regular_file(crtest::contentDir() / art, ec)) c.copyFromContent(art);
      else if (atlas.contains(v.get<std::string>())) {
        std::string page = "art/" + atlas[v.get<std::string>()]["page"].get<std::string>() + ".png";
        if (!std::filesystem::exists(c.dir() / page)) c.copyFromContent(page);
      }
    } else if (v.is_structured()) {
      for (auto& item : v) walk(item);
    }
  };
  walk(doc);
  if (std::filesystem::exists(crtest::contentDir() / "art/sprites.json")) c.copyFromContent("art/sprites.json");
}

// Counts the "ad" reports (operations asked of the ad manager) by name.
struct AdReports {
  std::map<std::string, int> counts;
  void attach(cr::Engine& e) {
    e.addReportListener([this](const std::string& kind, const std::string& text) {
      if (kind == "ad") ++counts[text];
    });
  }
  int operator[](const std::string& op) const {
    auto it = counts.find(op);
    return it == counts.end() ? 0 : it->second;
  }
};

inline int countRootsNamed(const cr::Engine& e, const std::string& name) {
  int n = 0;
  for (auto& r : e.roots()) n += r->name() == name && !r->isBeingDestroyed() ? 1 : 0;
  return n;
}

}  // namespace shelltest
