// Field schemas: each component type lists the fields that scene content sets
// and the hook methods that content may bind (button clicks and the like), once:
//
//   static void describe(Schema<CashCounter>& s) {
//     s.field("cashPosition", &CashCounter::cashPosition);
//     s.hook("NextButton", &CashCounter::NextButton);
//   }
//
// The loader fills the fields from JSON; template copies copy them and remap
// references that point inside the copied subtree. Value kinds: bool, int,
// float, string, Vec2, Vec3, Color, enums (with EnumNames), Ref<SceneObject>,
// Ref<AnyComponent> (by object path), sprites, audio clips, Callbacks, lists.
//
// Every number content gives must be finite and inside its field's range, so a
// value the game or the physics cannot use is refused at load, never met in play.
// A numeric field (int, float, vectors, lists of them) states its range where it
// is declared, and the build refuses one that does not:
//
//   s.field("radius", &CircleCollider2D::radius, Range::positive(1000));
//   s.field("burstCount", &ParticleSystem::burstCount, Range::between(0, 1000));
//   s.field("offset", &Collider::offset, Range::coordinate());
//
// Colours are always 0 to 1 a channel.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/Range.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace cr {

using json = nlohmann::json;
class Engine;

// A value kind that is a number or made of numbers: its fields must state a Range.
template <class F>
struct IsNumericField : std::false_type {};
template <>
struct IsNumericField<int> : std::true_type {};
template <>
struct IsNumericField<float> : std::true_type {};
template <>
struct IsNumericField<Vec2> : std::true_type {};
template <>
struct IsNumericField<Vec3> : std::true_type {};
template <>
struct IsNumericField<Rect> : std::true_type {};
template <class F>
struct IsNumericField<std::vector<F>> : IsNumericField<F> {};

// What a field loader may ask while it reads one value.
class LoadContext {
 public:
  // The range the number being read must lie in (set from the field's declaration).
  Range range;
  // When set, each method bound to a component is added here as "Type.method"
  // and, with its argument, as "Type.method(arg as JSON)" (the start-up check's list).
  std::vector<std::string>* bindings = nullptr;

  virtual ~LoadContext() = default;
  virtual Engine& engine() = 0;
  virtual ContentLocation& where() = 0;
  // Resolves an object path of the file being loaded ("A/B/C"), or "@file/path"
  // for a resource object. Throws ContentError when it names nothing.
  virtual SceneObject* resolve(const std::string& path) = 0;
  [[noreturn]] void fail(const std::string& what) { throw ContentError(where(), what); }
};

// A rule a value must meet beyond its kind and range (a sorting layer that
// exists, a scene of the build order): given the value as content wrote it,
// it returns what is wrong with it, or nothing. Attached to the field or hook
// just declared with Schema::checked; the loader fails with the text, naming
// the file, object, component and field.
using ValueCheck = std::function<std::string(const json& value, LoadContext& ctx)>;

// Original object -> copy, for template instantiation.
using RemapTable = std::unordered_map<const SceneObject*, SceneObject*>;

// An argument bound to a hook by content.
using HookArg = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;
enum class HookArgKind { None, Bool, Int, Float, String, Object };

struct HookInfo {
  std::string name;
  HookArgKind arg = HookArgKind::None;
  std::function<void(Component&, const HookArg&)> call;
  ValueCheck check;  // of the bound argument; may be empty
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const json&, LoadContext&)> load;
  std::function<void(Component& dst, const Component& src, const RemapTable&)> copy;
  ValueCheck check;  // may be empty
  // Content must give it (not null, not an empty list): the start-up check
  // refuses a file without it. Set by the game for the references it cannot play without.
  bool required = false;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<HookInfo> hooks;
  mutable CastCache casts;  // componentCast's answers for this class
  const FieldInfo* findField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const HookInfo* findHook(const std::string& n) const {
    for (auto& h : hooks)
      if (h.name == n) return &h;
    return nullptr;
  }
};

// One bound call: content's {"target": path, "component": type, "method": name, "arg": v},
// or a listener added by code.
struct HookCall {
  Ref<SceneObject> target;
  size_t componentIndex = 0;  // which component of the target
  const HookInfo* hook = nullptr;
  HookArg arg;
  std::function<void()> listener;  // code-added
};

// A list of calls raised together (a button's click, an object's enable).
class Callbacks {
 public:
  void addListener(std::function<void()> f) { calls_.push_back(HookCall{{}, 0, nullptr, {}, std::move(f)}); }
  void add(HookCall c) { calls_.push_back(std::move(c)); }
  void clear() { calls_.clear(); }
  size_t size() const { return calls_.size(); }
  void invoke() const;
  std::vector<HookCall>& calls() { return calls_; }
  const std::vector<HookCall>& calls() const { return calls_; }

 private:
  std::vector<HookCall> calls_;
};

// Enum fields read their value by name; a type opts in by specialising EnumNames.
template <class E>
struct EnumNames;  // static constexpr std::pair<const char*, E> values[] = {...};

template <class F, class = void>
struct FieldTraits;

// --- value kinds -----------------------------------------------------------------
namespace detail {
inline std::string shown(const json& v) {
  std::string s = v.dump();
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}
inline float number(const json& v, LoadContext& ctx) {
  if (!v.is_number()) ctx.fail("expected a number, got " + std::string(v.type_name()));
  double d = v.get<double>();
  if (!ctx.range.contains(d)) ctx.fail("expected " + ctx.range.describe(false) + ", got " + shown(v));
  return static_cast<float>(d);
}
inline int integer(const json& v, LoadContext& ctx) {
  if (!v.is_number_integer()) ctx.fail("expected an integer, got " + std::string(v.type_name()));
  // Compared before any conversion to int, so 4294967297 is refused, not read as 1.
  if (!ctx.range.contains(v.get<double>())) ctx.fail("expected " + ctx.range.describe(true) + ", got " + shown(v));
  return static_cast<int>(v.get<int64_t>());
}
// Reads one value with `r` as the range of its numbers.
template <class Fn>
auto withRange(LoadContext& ctx, const Range& r, Fn&& load) {
  struct Restore {
    LoadContext& ctx;
    Range saved;
    ~Restore() { ctx.range = saved; }
  } restore{ctx, ctx.range};
  ctx.range = r;
  return load();
}
inline void floats(const json& v, LoadContext& ctx, float* out, size_t minN, size_t maxN, const char* what) {
  if (!v.is_array() || v.size() < minN || v.size() > maxN) ctx.fail(std::string("expected ") + what);
  for (size_t i = 0; i < v.size(); ++i) out[i] = number(v[i], ctx);
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static void load(bool& out, const json& v, LoadContext& ctx) {
    if (!v.is_boolean()) ctx.fail("expected true or false, got " + std::string(v.type_name()));
    out = v.get<bool>();
  }
  static void remap(bool&, const RemapTable&) {}
};
template <>
struct FieldTraits<int> {
  static void load(int& out, const json& v, LoadContext& ctx) { out = detail::integer(v, ctx); }
  static void remap(int&, const RemapTable&) {}
};
template <>
struct FieldTraits<float> {
  static void load(float& out, const json& v, LoadContext& ctx) { out = detail::number(v, ctx); }
  static void remap(float&, const RemapTable&) {}
};
template <>
struct FieldTraits<std::string> {
  static void load(std::string& out, const json& v, LoadContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a string, got " + std::string(v.type_name()));
    out = v.get<std::string>();
  }
  static void remap(std::string&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec2> {
  static void load(Vec2& out, const json& v, LoadContext& ctx) {
    float f[2] = {0, 0};
    detail::floats(v, ctx, f, 2, 2, "[x, y]");
    out = {f[0], f[1]};
  }
  static void remap(Vec2&, const RemapTable&) {}
};
template <>
struct FieldTraits<Vec3> {
  static void load(Vec3& out, const json& v, LoadContext& ctx) {
    float f[3] = {0, 0, 0};
    detail::floats(v, ctx, f, 2, 3, "[x, y] or [x, y, z]");
    out = {f[0], f[1], f[2]};
  }
  static void remap(Vec3&, const RemapTable&) {}
};
template <>
struct FieldTraits<Color> {
  static void load(Color& out, const json& v, LoadContext& ctx) {
    float f[4] = {1, 1, 1, 1};
    detail::withRange(ctx, Range::unit(),
                      [&] { detail::floats(v, ctx, f, 3, 4, "[r, g, b] or [r, g, b, a] with values 0 to 1"); });
    out = {f[0], f[1], f[2], f[3]};
  }
  static void remap(Color&, const RemapTable&) {}
};
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void load(E& out, const json& v, LoadContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a name, got " + std::string(v.type_name()));
    std::string s = v.get<std::string>(), names;
    for (auto& [n, e] : EnumNames<E>::values) {
      if (s == n) {
        out = e;
        return;
      }
      names += names.empty() ? n : std::string(", ") + n;
    }
    ctx.fail("unknown value '" + s + "' (one of: " + names + ")");
  }
  static void remap(E&, const RemapTable&) {}
};
template <>
struct FieldTraits<Ref<SceneObject>> {
  static void load(Ref<SceneObject>& out, const json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
      return;
    }
    if (!v.is_string()) ctx.fail("expected an object path, got " + std::string(v.type_name()));
    out = ctx.resolve(v.get<std::string>());
  }
  static void remap(Ref<SceneObject>& r, const RemapTable& t) {
    if (auto it = t.find(r.get()); it != t.end()) r = it->second;
  }
};
template <class C>
struct FieldTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static void load(Ref<C>& out, const json& v, LoadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
      return;
    }
    if (!v.is_string()) ctx.fail("expected an object path, got " + std::string(v.type_name()));
    SceneObject* o = ctx.resolve(v.get<std::string>());
    C* c = o->getComponent<C>();
    if (!c) ctx.fail("object '" + v.get<std::string>() + "' has no component of the field's type");
    out = c;
  }
  static void remap(Ref<C>& r, const RemapTable& t) {
    C* c = r.get();
    if (!c) return;
    auto it = t.find(&c->object());
    if (it == t.end()) return;
    size_t i = c->object().componentIndex(c);
    r = i < it->second->components().size() ? dynamic_cast<C*>(it->second->components()[i].get()) : nullptr;
  }
};
template <class F>
struct FieldTraits<std::vector<F>> {
  static void load(std::vector<F>& out, const json& v, LoadContext& ctx) {
    if (!v.is_array()) ctx.fail("expected a list, got " + std::string(v.type_name()));
    out.clear();
    std::string field = ctx.where().field;
    for (size_t i = 0; i < v.size(); ++i) {
      ctx.where().field = field + "[" + std::to_string(i) + "]";
      F item{};
      FieldTraits<F>::load(item, v[i], ctx);
      out.push_back(std::move(item));
    }
    ctx.where().field = field;
  }
  static void remap(std::vector<F>& list, const RemapTable& t) {
    for (auto& x : list) FieldTraits<F>::remap(x, t);
  }
};
template <>
struct FieldTraits<Callbacks> {
  static void load(Callbacks& out, const json& v, LoadContext& ctx);
  static void remap(Callbacks& cb, const RemapTable& t) {
    for (auto& c : cb.calls()) {
      FieldTraits<Ref<SceneObject>>::remap(c.target, t);
      if (auto* a = std::get_if<Ref<SceneObject>>(&c.arg)) FieldTraits<Ref<SceneObject>>::remap(*a, t);
    }
  }
};

// --- schema builder ---------------------------------------------------------------
template <class T>
class Schema {
 public:
  explicit Schema(TypeInfo& info) : info_(info) {}

  template <class F, class Owner>
  Schema& field(const char* name, F Owner::*member) {
    static_assert(!IsNumericField<F>::value, "a numeric field states its range: s.field(name, &T::f, Range::...)");
    return field(name, member, Range::coordinate());
  }
  template <class F, class Owner>
  Schema& field(const char* name, F Owner::*member, Range range) {
    static_assert(std::is_base_of_v<Owner, T>);
    FieldInfo f;
    f.name = name;
    f.load = [member, range](Component& c, const json& v, LoadContext& ctx) {
      detail::withRange(ctx, range, [&] { FieldTraits<F>::load(static_cast<Owner&>(static_cast<T&>(c)).*member, v, ctx); });
    };
    f.copy = [member](Component& dst, const Component& src, const RemapTable& t) {
      F& d = static_cast<Owner&>(static_cast<T&>(dst)).*member;
      d = static_cast<const Owner&>(static_cast<const T&>(src)).*member;
      FieldTraits<F>::remap(d, t);
    };
    info_.fields.push_back(std::move(f));
    lastWasHook_ = false;
    return *this;
  }

  // A field backed by a getter and a setter (built-in parts keep derived state).
  template <class F>
  Schema& property(const char* name, std::function<F(const T&)> get, std::function<void(T&, const F&)> set,
                   Range range = Range::coordinate()) {
    FieldInfo f;
    f.name = name;
    f.load = [set, range](Component& c, const json& v, LoadContext& ctx) {
      F value{};
      detail::withRange(ctx, range, [&] { FieldTraits<F>::load(value, v, ctx); });
      set(static_cast<T&>(c), value);
    };
    f.copy = [get, set](Component& dst, const Component& src, const RemapTable& t) {
      F value = get(static_cast<const T&>(src));
      FieldTraits<F>::remap(value, t);
      set(static_cast<T&>(dst), value);
    };
    info_.fields.push_back(std::move(f));
    lastWasHook_ = false;
    return *this;
  }

  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)()) {
    return addHook(name, HookArgKind::None, [m](Component& c, const HookArg&) { (static_cast<T&>(c).*m)(); });
  }
  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)(bool)) {
    return addHook(name, HookArgKind::Bool,
                   [m](Component& c, const HookArg& a) { (static_cast<T&>(c).*m)(std::get<bool>(a)); });
  }
  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)(int)) {
    return addHook(name, HookArgKind::Int,
                   [m](Component& c, const HookArg& a) { (static_cast<T&>(c).*m)(std::get<int>(a)); });
  }
  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)(float)) {
    return addHook(name, HookArgKind::Float,
                   [m](Component& c, const HookArg& a) { (static_cast<T&>(c).*m)(std::get<float>(a)); });
  }
  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)(const std::string&)) {
    return addHook(name, HookArgKind::String,
                   [m](Component& c, const HookArg& a) { (static_cast<T&>(c).*m)(std::get<std::string>(a)); });
  }
  template <class Owner>
  Schema& hook(const char* name, void (Owner::*m)(SceneObject*)) {
    return addHook(name, HookArgKind::Object,
                   [m](Component& c, const HookArg& a) { (static_cast<T&>(c).*m)(std::get<Ref<SceneObject>>(a).get()); });
  }

  // A rule the field or hook declared just before must meet (see ValueCheck):
  //   s.field("sortingLayer", &SpriteRenderer::sortingLayer).checked(sortingLayerCheck());
  Schema& checked(ValueCheck check) {
    (lastWasHook_ ? info_.hooks.back().check : info_.fields.back().check) = std::move(check);
    return *this;
  }

  // Brings in the fields and hooks of a base class that has its own describe().
  template <class Base>
  Schema& base() {
    static_assert(std::is_base_of_v<Base, T>);
    Schema<Base> b(info_);
    Base::describe(b);
    return *this;
  }

 private:
  Schema& addHook(const char* name, HookArgKind kind, std::function<void(Component&, const HookArg&)> f) {
    info_.hooks.push_back(HookInfo{name, kind, std::move(f), {}});
    lastWasHook_ = true;
    return *this;
  }
  TypeInfo& info_;
  bool lastWasHook_ = false;
};

}  // namespace cr
