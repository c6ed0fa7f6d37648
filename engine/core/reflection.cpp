/*
 * Turns JSON values into component fields and control bindings, and holds the table of classes in
 * which names are looked up. DecodeFields pairs each JSON member with a FieldInfo and runs its
 * decoder; a decoder reports a mismatch through DecodeContext::Fail, and DecodeFields and the
 * binding loop put their own place in front of that message. References go through the context's
 * id map, so an object must be in the map before a field that names it is decoded.
 */
#include "engine/core/reflection.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

// The words complete the binding error "Name takes ..., found ...", so they are phrases and not
// type names.
const char* ToString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::String:
            return "a string";
    }
    return "?";
}

// On failure out is left untouched, as it is for None, which accepts only null. The stored type
// must match the kind exactly, because the invoker made by ClassBuilder asks the variant for that
// one type and skips the call when it holds another; hence the float read even for a whole number.
bool ArgFromJson(JsonValue v, ArgKind kind, OperationArg& out) {
    switch (kind) {
        case ArgKind::None:
            return v.is_null();
        case ArgKind::Int:
            if (!v.is_number_integer()) return false;
            out = v.get<int>();
            return true;
        case ArgKind::Float:
            if (!v.is_number()) return false;
            out = v.get<float>();
            return true;
        case ArgKind::Bool:
            if (!v.is_boolean()) return false;
            out = v.get<bool>();
            return true;
        case ArgKind::String:
            if (!v.is_string()) return false;
            out = v.get<std::string>();
            return true;
    }
    return false;
}

Object* DecodeContext::Resolve(std::string_view id) const {
    // A context may be built without an id map; every id is then unknown.
    if (!ids_) return nullptr;
    auto it = ids_->find(id);
    return it == ids_->end() ? nullptr : it->second;
}

// The first match wins, so when Inherit and the class itself add the same name, the one declared
// earlier is found. The result points into the list and is valid only until the list grows.
template <class List>
static auto FindNamed(const List& list, std::string_view name) -> decltype(&list[0]) {
    for (const auto& item : list) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view f) const {
    return FindNamed(fields, f);
}
const OperationInfo* ClassInfo::FindOperation(std::string_view o) const {
    return FindNamed(operations, o);
}
const RoutineInfo* ClassInfo::FindRoutine(std::string_view r) const {
    return FindNamed(routines, r);
}
const FieldInfo* RecordInfo::FindField(std::string_view f) const {
    return FindNamed(fields, f);
}

ComponentRegistry& ComponentRegistry::Get() {
    // Built on first use, because GRIMBLE_COMPONENT registers classes from static initialisers
    // whose order across source files is not fixed; a plain global could be used before it was
    // constructed.
    static ComponentRegistry registry;
    return registry;
}

// The maps and the caller's ClassBuilder keep the address of the ClassInfo, which stays the same
// as classes_ grows because each one is allocated on its own. Registering a name again redirects
// the lookup to the newer class, while the older one stays alive in classes_.
ClassInfo& ComponentRegistry::Add(std::unique_ptr<ClassInfo> info) {
    ClassInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    classes_.push_back(std::move(info));
    return ref;
}

const ClassInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ComponentRegistry::FindByType(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const ClassInfo* info = Find(name);
    // An abstract class is registered with an empty create, and calling an empty std::function
    // would throw.
    if (!info || !info->create) return nullptr;
    return info->create();
}

// Stops at the first error, and fields decoded before it keep their new values. The decoders cast
// target back unchecked, so it must be a Component* for a ClassInfo's fields and a pointer to the
// record for a RecordInfo's.
bool DecodeFields(JsonValue value, const std::vector<FieldInfo>& fields, void* target,
                  DecodeContext& ctx) {
    if (!value.is_object())
        return ctx.Fail("expected an object of fields, found " + DescribeJson(value));
    for (JsonValue fieldValue : value) {
        std::string_view name = fieldValue.key();
        const FieldInfo* field = FindNamed(fields, name);
        if (!field) return ctx.Fail("field '" + std::string(name) + "': no such field");
        if (!field->decode(target, fieldValue, ctx)) {
            // Each level adds its name in front, so an error in a nested call reads from the
            // outside in: field 'a': field 'b': the cause.
            ctx.error = "field '" + std::string(name) + "': " + ctx.error;
            return false;
        }
    }
    return true;
}

std::string DescribeJson(JsonValue v) {
    switch (v.type()) {
        case JsonType::Null:
            return "null";
        case JsonType::Bool:
            return v.get<bool>() ? "true" : "false";
        case JsonType::String:
            return "the string \"" + v.get<std::string>() + "\"";
        case JsonType::Int:
        case JsonType::UInt:
        case JsonType::Double:
            return "the number " + v.dump();
        case JsonType::Array:
            return fmt::format("an array of {}", v.size());
        case JsonType::Object:
            return "an object";
    }
    return "an unreadable value";
}

bool FieldCodec<Color>::Decode(JsonValue v, Color& out, DecodeContext& ctx) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // The digits are checked here because strtol reports no error by itself: it stops at the
        // first bad character and returns what it has read so far.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok)
            return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        // For "#ff8000" the pairs at 1, 3 and 5 are 255, 128 and 0, which become 1.0, about 0.502
        // and 0.0; with no fourth pair alpha is 1.0.
        auto channel = [&s](size_t at) {
            return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
        };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return true;
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
        return ctx.Fail("expected a colour [r, g, b] or [r, g, b, a], found " + DescribeJson(v));
    }
    // Alpha keeps this 1 when the array has three numbers. The size check above keeps i within the
    // four slots, and the numbers are taken as they stand, neither divided by 255 nor clamped.
    float c[4] = {1, 1, 1, 1};
    int i = 0;
    for (JsonValue channel : v) {
        if (!channel.is_number()) return ctx.Fail("expected numbers in a colour");
        c[i++] = channel.get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool ReadRefId(JsonValue v, std::string& id, DecodeContext& ctx) {
    // The size test refuses any member besides "ref", so an extra key is an error and is not
    // silently ignored.
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1) {
        return ctx.Fail("expected a reference {\"ref\": \"id\"} or null, found " + DescribeJson(v));
    }
    id = v["ref"].get<std::string>();
    return true;
}

// True means only that the value has the right form. Both null and an unknown id leave target
// null, so the caller tells them apart with v.is_null() and can name the id in its error.
bool ResolveRef(JsonValue v, Object*& target, std::string& id, DecodeContext& ctx) {
    target = nullptr;
    if (v.is_null()) return true;
    if (!ReadRefId(v, id, ctx)) return false;
    target = ctx.Resolve(id);
    return true;
}

bool FieldCodec<Handle<GameObject>>::Decode(JsonValue v, Handle<GameObject>& out,
                                            DecodeContext& ctx) {
    Object* target = nullptr;
    std::string id;
    if (!ResolveRef(v, target, id, ctx)) return false;
    out = nullptr;
    if (v.is_null()) return true;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        out = object;
        return true;
    }
    // A reference to a component stands for the object that holds it. For an unknown id target is
    // null, both casts give null, and the error below is reached.
    if (auto* component = dynamic_cast<Component*>(target)) {
        out = &component->gameObject();
        return true;
    }
    return ctx.Fail("no object has the id '" + id + "'");
}

bool FieldCodec<ControlEvent>::Decode(JsonValue v, ControlEvent& out, DecodeContext& ctx) {
    if (!v.is_array()) return ctx.Fail("expected an array of bindings, found " + DescribeJson(v));
    // Bindings gather in this local event and reach out only after all have passed, so an error in
    // the third does not leave the first two behind.
    ControlEvent event;
    size_t i = 0;
    for (JsonValue b : v) {
        // Positions count from 0, so the second binding reports as "binding 1".
        auto fail = [&](const std::string& why) {
            return ctx.Fail(fmt::format("binding {}: {}", i, why));
        };
        if (!b.is_object() || !b.contains("target") || !b.contains("operation") ||
            !b["operation"].is_string()) {
            return fail("expected {\"target\": {\"ref\": ...}, \"operation\": \"Name\"}");
        }
        // Refusing unknown keys turns a misspelt "argument" into an error; otherwise the binding
        // would load without its value.
        for (JsonValue member : b) {
            std::string_view key = member.key();
            if (key != "target" && key != "operation" && key != "argument" && key != "component") {
                return fail("unknown key " + Quoted(key));
            }
        }
        std::string id;
        if (!ReadRefId(b["target"], id, ctx)) return fail(ctx.error);
        Object* target = ctx.Resolve(id);
        auto* component = dynamic_cast<Component*>(target);
        // The id may name a component directly or an object, which can hold several; in the second
        // case "component" picks one by type name.
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            if (!b.contains("component") || !b["component"].is_string()) {
                return fail("'" + id + "' is an object: name its \"component\"");
            }
            const std::string type = b["component"].get<std::string>();
            component = nullptr;
            // The loop runs to the end, so among several components of the same type the last is
            // bound.
            for (const auto& c : object->components()) {
                if (c->typeName() == type) component = c.get();
            }
            if (!component) return fail(fmt::format("'{}' has no component {}", id, type));
        }
        if (!component) return fail("no object or component has the id '" + id + "'");
        const std::string opName = b["operation"].get<std::string>();
        const ClassInfo* info = component->classInfo();
        const OperationInfo* op = info ? info->FindOperation(opName) : nullptr;
        if (!op) {
            return fail(fmt::format("{} has no operation {}", component->typeName(), opName));
        }
        OperationArg arg;
        // Without "argument" the binding is accepted whatever the operation takes, and arg stays
        // std::monostate.
        if (b.contains("argument") && !ArgFromJson(b["argument"], op->arg, arg)) {
            return fail(fmt::format("{} takes {}, found {}", opName, ToString(op->arg),
                                    DescribeJson(b["argument"])));
        }
        event.AddBinding({component, op, arg});
        ++i;
    }
    for (const auto& binding : event.bindings()) out.AddBinding(binding);
    return true;
}

}  // namespace engine
