// A preference store held in memory: nothing survives the process. Used by
// unit tests and as the fallback when no writable data directory exists.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "platform/prefs/PreferenceStore.h"

namespace cr::prefs {

class MemoryPreferenceStore final : public PreferenceStore {
 public:
  int getInt(const std::string& key, int defaultValue = 0) const override;
  bool setInt(const std::string& key, int value) override;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const override;
  bool setFloat(const std::string& key, float value) override;
  std::string getString(const std::string& key, const std::string& defaultValue = {}) const override;
  bool setString(const std::string& key, const std::string& value) override;
  bool hasKey(const std::string& key) const override;
  bool deleteKey(const std::string& key) override;
  bool deleteAll() override;
  bool isPersistent() const override { return false; }

  std::size_t size() const { return values_.size(); }

 private:
  std::map<std::string, std::variant<int, float, std::string>> values_;
};

}  // namespace cr::prefs
