// Reflection of component classes: their fields (read from scene and template files),
// their public operations (bound to controls by name), their routines (started by name)
// and their execution order. Declared once per class:
//
//   class Spinner : public engine::Behaviour {
//   public:
//       static void Reflect(engine::ClassBuilder<Spinner>& c) {
//           c.Field("speed", &Spinner::speed).Operation("Reverse", &Spinner::Reverse);
//       }
//       float speed = 90.0f;
//       void Reverse();
//   };
//   GRIMBLE_COMPONENT(Spinner)   // in the .cpp, inside the class's namespace
//
// Records nested in fields (a list of music stems) declare `static void
// Reflect(engine::RecordBuilder<R>&)` the same way. Enumerations read by name declare
// GRIMBLE_ENUM. Field kinds: bool, integers, float, double, std::string, glm vectors and
// quaternions (Euler degrees), Color, enumerations, Handle<GameObject>, Handle<Component
// type>, AssetRef<T>, ControlEvent, records, std::vector and std::array of those.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/color.h"
#include "engine/core/json_tree.h"
#include "engine/core/object.h"

namespace engine {

using OperationArg = std::variant<std::monostate, int, float, bool, std::string>;
enum class ArgKind { None, Int, Float, Bool, String };

const char* ToString(ArgKind kind);
// Converts a file's constant argument to the kind an operation takes; false when it cannot.
bool ArgFromJson(JsonValue value, ArgKind kind, OperationArg& out);

// What a field decoder needs besides the value: the ids of the file being read, and the
// place of the error when there is one.
class DecodeContext {
  public:
    explicit DecodeContext(const std::unordered_map<std::string_view, Object*>* ids) : ids_(ids) {}
    Object* Resolve(std::string_view id) const;  // null when the file has no such id
    bool Fail(std::string message) {
        error = std::move(message);
        return false;
    }
    std::string error;

  private:
    const std::unordered_map<std::string_view, Object*>* ids_;
};

template <class T, class Enable = void>
struct FieldCodec;  // static bool Decode(JsonValue, T&, DecodeContext&)

struct FieldInfo {
    std::string name;
    std::function<bool(void* target, JsonValue value, DecodeContext& ctx)> decode;
};

struct OperationInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component& target, const OperationArg& arg)> invoke;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component& target)> make;
};

struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
    std::vector<FieldInfo> fields;                       // decode with a Component*
    std::vector<OperationInfo> operations;
    std::vector<RoutineInfo> routines;
    int executionOrder = 0;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
    const RoutineInfo* FindRoutine(std::string_view routine) const;
};

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class F>
    ClassBuilder& Field(std::string name, F T::*member) {
        info_.fields.push_back(
            {std::move(name), [member](void* target, JsonValue v, DecodeContext& ctx) {
                 T& object = static_cast<T&>(*static_cast<Component*>(target));
                 return FieldCodec<F>::Decode(v, object.*member, ctx);
             }});
        return *this;
    }

    ClassBuilder& Operation(std::string name, void (T::*fn)()) {
        info_.operations.push_back(
            {std::move(name), ArgKind::None,
             [fn](Component& c, const OperationArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class A>
    ClassBuilder& Operation(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        info_.operations.push_back(
            {std::move(name), KindOf<Arg>(), [fn](Component& c, const OperationArg& arg) {
                 if (const Arg* a = std::get_if<Arg>(&arg)) {
                     (static_cast<T&>(c).*fn)(*a);
                 }
             }});
        return *this;
    }

    ClassBuilder& Routine(std::string name, engine::Routine (T::*fn)()) {
        info_.routines.push_back(
            {std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    ClassBuilder& ExecutionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

    // Takes over the fields, operations and routines that base class B declares.
    template <class B>
    ClassBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        ClassBuilder<B> base(info_);
        B::Reflect(base);
        return *this;
    }

  private:
    template <class A>
    static constexpr ArgKind KindOf() {
        if constexpr (std::is_same_v<A, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else {
            static_assert(std::is_same_v<A, std::string>,
                          "operations take int, float, bool or string");
            return ArgKind::String;
        }
    }

    ClassInfo& info_;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Get();

    template <class T>
    ClassBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<ClassInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        if constexpr (!std::is_abstract_v<T>) {
            info->create = [] {
                auto component = std::make_unique<T>();
                BehaviourHooks::Note(*component);
                return std::unique_ptr<Component>(std::move(component));
            };
        }
        return ClassBuilder<T>(Add(std::move(info)));
    }

    const ClassInfo* Find(std::string_view name) const;              // null when not registered
    const ClassInfo* FindByType(std::type_index type) const;         // null when not registered
    std::unique_ptr<Component> Create(std::string_view name) const;  // null when unknown

  private:
    ClassInfo& Add(std::unique_ptr<ClassInfo> info);
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, ClassInfo*, NameHash, std::equal_to<>> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
};

#define GRIMBLE_COMPONENT(Type)                                                  \
    [[maybe_unused]] static const bool grimble_registered_##Type = [] {          \
        auto builder = ::engine::ComponentRegistry::Get().Register<Type>(#Type); \
        Type::Reflect(builder);                                                  \
        return true;                                                             \
    }();

// ---- Records ----------------------------------------------------------------------------

struct RecordInfo {
    std::vector<FieldInfo> fields;  // decode with a pointer to the record itself
    const FieldInfo* FindField(std::string_view field) const;
};

template <class R>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& Field(std::string name, F R::*member) {
        info_.fields.push_back(
            {std::move(name), [member](void* target, JsonValue v, DecodeContext& ctx) {
                 return FieldCodec<F>::Decode(v, static_cast<R*>(target)->*member, ctx);
             }});
        return *this;
    }

  private:
    RecordInfo& info_;
};

template <class R>
const RecordInfo& RecordInfoOf() {
    static const RecordInfo info = [] {
        RecordInfo i;
        RecordBuilder<R> builder(i);
        R::Reflect(builder);
        return i;
    }();
    return info;
}

// Decodes a JSON object field by field into target; unknown names are errors.
bool DecodeFields(JsonValue value, const std::vector<FieldInfo>& fields, void* target,
                  DecodeContext& ctx);

// ---- Enumerations ----------------------------------------------------------------------

template <class E>
struct EnumNames;  // static const std::vector<std::pair<std::string_view, E>>& Get()

#define GRIMBLE_ENUM(E, ...)                                                             \
    template <>                                                                          \
    struct engine::EnumNames<E> {                                                        \
        static const std::vector<std::pair<std::string_view, E>>& Get() {                \
            static const std::vector<std::pair<std::string_view, E>> names{__VA_ARGS__}; \
            return names;                                                                \
        }                                                                                \
    };

}  // namespace engine

#include "engine/core/field_codecs.h"
