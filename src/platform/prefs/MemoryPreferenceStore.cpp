/*
 * Keeps all preferences in one map from key to variant, so writing a key with another type
 * replaces both its value and its type. The typed getters share one lookup, and the setters return
 * true since there is no commit step.
 */
#include "platform/prefs/MemoryPreferenceStore.h"

namespace cr::prefs {

namespace {

// T picks the variant alternative and nothing is converted: after setInt("a", 3), getFloat("a",
// 1.5f) gives 1.5.
template <typename T, typename Map>
T readAs(const Map& values, const std::string& key, const T& defaultValue) {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

}  // namespace

int MemoryPreferenceStore::getInt(const std::string& key, int defaultValue) const {
  return readAs<int>(values_, key, defaultValue);
}

bool MemoryPreferenceStore::setInt(const std::string& key, int value) {
  values_[key] = value;
  return true;
}

float MemoryPreferenceStore::getFloat(const std::string& key, float defaultValue) const {
  return readAs<float>(values_, key, defaultValue);
}

bool MemoryPreferenceStore::setFloat(const std::string& key, float value) {
  values_[key] = value;
  return true;
}

std::string MemoryPreferenceStore::getString(const std::string& key, const std::string& defaultValue) const {
  return readAs<std::string>(values_, key, defaultValue);
}

bool MemoryPreferenceStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
  return true;
}

// Ignores the type, so a key can exist while a getter of another type still returns its default.
bool MemoryPreferenceStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool MemoryPreferenceStore::deleteKey(const std::string& key) {
  values_.erase(key);
  return true;
}

bool MemoryPreferenceStore::deleteAll() {
  values_.clear();
  return true;
}

}  // namespace cr::prefs
