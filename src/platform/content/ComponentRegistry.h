// The component types that content can name, each with its schema. The game
// registers its types at start-up (registerGameComponents); the engine registers
// its built-in parts (sprite renderer, collider, camera, ...).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/content/Schema.h"

namespace cr {

class ComponentRegistry {
 public:
  template <class T>
  TypeInfo& add(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (requires(Schema<T> & s) { T::describe(s); }) {
      Schema<T> s(*info);
      T::describe(s);
    }
    TypeInfo& ref = *info;
    byType_[typeid(T)] = &ref;
    byName_[name] = std::move(info);
    return ref;
  }
  const TypeInfo* find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
  }
  const TypeInfo* find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
  }
  const TypeInfo* typeOf(const Component& c) const { return find(std::type_index(typeid(c))); }

  // Marks `type`'s `field` as one content must give (FieldInfo::required);
  // false when the type or the field does not exist.
  bool requireField(const std::string& type, const std::string& field) {
    auto it = byName_.find(type);
    if (it == byName_.end()) return false;
    for (auto& f : it->second->fields)
      if (f.name == field) return f.required = true;
    return false;
  }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace cr
