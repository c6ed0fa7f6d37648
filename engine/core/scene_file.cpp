/*
 * Turns scene and template JSON into detached object trees. FromFile and FromText parse their
 * input and hand it to FromDocument, which builds the roots in a first pass and decodes the
 * component fields in a second, since a field may refer to an object that comes later in the file.
 * One SceneBuilderImpl carries the ids and the waiting fields from the first pass to the second. A
 * template instance gets a builder of its own, run through both passes on the spot. The first
 * fault stores one message and unwinds with null or false, and the partly built tree goes with its
 * unique_ptrs.
 */
#include "engine/core/scene_file.h"

#include <unordered_map>

#include "engine/core/assets.h"
#include "engine/core/json_tree.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace engine {

// A component's fields, decoded once every object of the tree exists (so that references
// between them resolve). Not in the anonymous namespace: the builder below holds them, and
// the builder is a friend of the object classes.
struct PendingFields {
    // Not owned: the object tree under construction owns the component, so the fields must be
    // decoded while that tree is alive.
    Component* component;
    JsonValue fields;
};

namespace {

// Counts templates inside templates, not levels of children: an instance passes depth + 1 to its
// template's tree, children pass depth on unchanged. Starting from 0, sixteen nested templates
// build and an instance met at depth 16 is refused.
constexpr int kMaxTemplateDepth = 16;

// A vector holds no references, so the context gets no id map. The codec's own message is dropped;
// callers write one that names the key.
bool ReadVec3(JsonValue v, glm::vec3& out) {
    DecodeContext ctx(nullptr);
    return FieldCodec<glm::vec3>::Decode(v, out, ctx);
}

// The keys an object may have, found in one pass over the object.
struct ObjectKeys {
    // A key the object lacks leaves its value empty, and exists() is then false; that is how the
    // builder tells "absent" from "given".
    JsonValue name;
    JsonValue id;
    JsonValue tag;
    JsonValue layer;
    JsonValue active;
    JsonValue position;
    JsonValue rotation;
    JsonValue scale;
    JsonValue components;
    JsonValue children;
    JsonValue templateKey;

    // The unknown key, or nullopt when every key is known.
    std::optional<std::string_view> Read(JsonValue j) {
        using namespace std::string_view_literals;
        for (JsonValue v : j) {
            std::string_view k = v.key();
            if (k == "name"sv)
                name = v;
            else if (k == "id"sv)
                id = v;
            else if (k == "tag"sv)
                tag = v;
            else if (k == "layer"sv)
                layer = v;
            else if (k == "active"sv)
                active = v;
            else if (k == "position"sv)
                position = v;
            else if (k == "rotation"sv)
                rotation = v;
            else if (k == "scale"sv)
                scale = v;
            else if (k == "components"sv)
                components = v;
            else if (k == "children"sv)
                children = v;
            else if (k == "template"sv)
                templateKey = v;
            else
                return k;
        }
        return std::nullopt;
    }
};

// Same scheme as ObjectKeys, for one entry of "components". Reading stops at the first unknown
// key, so the keys after it stay empty.
struct ComponentKeys {
    JsonValue type;
    JsonValue id;
    JsonValue enabled;
    JsonValue executionOrder;
    JsonValue fields;

    std::optional<std::string_view> Read(JsonValue j) {
        using namespace std::string_view_literals;
        for (JsonValue v : j) {
            std::string_view k = v.key();
            if (k == "type"sv)
                type = v;
            else if (k == "id"sv)
                id = v;
            else if (k == "enabled"sv)
                enabled = v;
            else if (k == "executionOrder"sv)
                executionOrder = v;
            else if (k == "fields"sv)
                fields = v;
            else
                return k;
        }
        return std::nullopt;
    }
};

// "a/b/c" from the root of the tree being built down to o.
std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    // Each step puts a parent in front: "c", then "b/c", then "a/b/c". It relies on parent_ being
    // set while the tree is still being built.
    for (const GameObject* p = o.parent(); p; p = p->parent())
        path.insert(0, "/").insert(0, p->name());
    return path;
}

}  // namespace

// Builds detached object trees from JSON. Messages naming the place of a fault are only
// put together when there is one: a big scene must not pay for them.
class SceneBuilderImpl {
  public:
    explicit SceneBuilderImpl(std::string source) : source_(std::move(source)) {}

    // Returns null on failure, with error_ set. The new object knows its parent but is not yet
    // among the parent's children; the caller adds it.
    std::unique_ptr<GameObject> BuildObject(JsonValue j, GameObject* parent, int depth);
    bool DecodeAll();
    const std::string& error() const { return error_; }

  private:
    // Returns false so that a bool method can end with "return Fail(...)"; BuildObject ignores the
    // result and returns null itself.
    bool Fail(const std::string& where, const std::string& why) {
        error_ = source_ + ": " + where + ": " + why;
        return false;
    }
    static std::string Where(const GameObject& o) { return "object '" + PathOf(o) + "'"; }
    static std::string Where(const Component& c) {
        return Where(c.gameObject()) + ", component " + std::string(c.typeName());
    }
    bool ApplyCommon(const ObjectKeys& keys, GameObject& o);
    bool AddComponents(JsonValue list, GameObject& o);
    bool Register(JsonValue id, Object& object, const std::function<std::string()>& where);

    std::string source_;
    std::string error_;
    std::unordered_map<std::string_view, Object*> ids_;  // views into the document
    std::vector<PendingFields> pending_;
};

// An object without an id is fine; it just cannot be referred to. Objects and components share one
// map, so a component may not reuse an object's id either.
bool SceneBuilderImpl::Register(JsonValue id, Object& object,
                                const std::function<std::string()>& where) {
    if (!id.exists()) return true;
    if (!id.is_string()) return Fail(where(), "\"id\" must be a string");
    std::string_view text = id.get<std::string_view>();
    if (!ids_.emplace(text, &object).second) {
        return Fail(where(), "the id '" + std::string(text) + "' is used twice");
    }
    return true;
}

// Touches only what the keys give. For a template instance this runs on the finished template
// root, so a "tag" here replaces the template's tag while an absent one leaves it. The instance's
// id goes into the outer file's map.
bool SceneBuilderImpl::ApplyCommon(const ObjectKeys& k, GameObject& o) {
    auto where = [&o] { return Where(o); };
    // The name goes first so that the messages of the later checks already show it.
    if (k.name.exists()) {
        if (!k.name.is_string()) return Fail(where(), "\"name\" must be a string");
        o.SetName(k.name.get<std::string>());
    }
    if (k.tag.exists()) {
        if (!k.tag.is_string()) return Fail(where(), "\"tag\" must be a string");
        o.SetTag(k.tag.get<std::string>());
    }
    if (k.layer.exists()) {
        JsonValue l = k.layer;
        // A string is looked up as a layer name and a whole number is taken as it is. Anything
        // else, such as 2.5 or true, becomes -1, which the range check below refuses.
        int layer = l.is_string()           ? Layers::NameToLayer(l.get<std::string_view>())
                    : l.is_number_integer() ? l.get<int>()
                                            : -1;
        if (layer < 0 || layer >= Layers::kCount) return Fail(where(), "no such layer " + l.dump());
        o.SetLayer(layer);
    }
    if (k.active.exists()) {
        if (!k.active.is_boolean()) return Fail(where(), "\"active\" must be true or false");
        // Written straight to the flag: the tree is detached and not awake, so nothing has to be
        // told of the change.
        o.activeSelf_ = k.active.get<bool>();
    }
    glm::vec3 v;
    if (k.position.exists()) {
        if (!ReadVec3(k.position, v)) return Fail(where(), "\"position\" must be [x, y, z]");
        o.transform().SetLocalPosition(v);
    }
    if (k.rotation.exists()) {
        if (!ReadVec3(k.rotation, v))
            return Fail(where(), "\"rotation\" must be [x, y, z] degrees");
        o.transform().SetLocalEulerAngles(v);
    }
    if (k.scale.exists()) {
        if (!ReadVec3(k.scale, v)) return Fail(where(), "\"scale\" must be [x, y, z]");
        o.transform().SetLocalScale(v);
    }
    return Register(k.id, o, where);
}

std::unique_ptr<GameObject> SceneBuilderImpl::BuildObject(JsonValue j, GameObject* parent,
                                                          int depth) {
    // For faults found before the object exists: its place can then only be given by its parent.
    auto parentWhere = [parent] {
        return parent ? "under " + Where(*parent) : std::string("at the top");
    };
    if (!j.is_object()) {
        Fail(parentWhere(), "an object must be a JSON object");
        return nullptr;
    }
    ObjectKeys keys;
    if (std::optional<std::string_view> unknown = keys.Read(j)) {
        // Read stops at the unknown key, so the name is known only if it came earlier: {"name":
        // "Menu", "foo": 1} is reported as Menu, {"foo": 1, "name": "Menu"} as GameObject.
        std::string name = keys.name.is_string() ? keys.name.get<std::string>() : "GameObject";
        Fail(parentWhere() + ", object " + Quoted(name), "unknown key " + Quoted(*unknown));
        return nullptr;
    }

    std::unique_ptr<GameObject> object;
    if (keys.templateKey.exists()) {
        if (keys.components.exists() || keys.children.exists()) {
            Fail(parentWhere(), "a template instance takes no components or children of its own");
            return nullptr;
        }
        // The depth limit is what ends a template that contains itself; without it the recursion
        // would not stop. When both faults hold, the depth is the one reported.
        if (!keys.templateKey.is_string() || depth >= kMaxTemplateDepth) {
            Fail(parentWhere(), depth >= kMaxTemplateDepth
                                    ? "templates nest too deep (a template in itself?)"
                                    : "\"template\" must be a key");
            return nullptr;
        }
        std::string err;
        auto tmpl = GetAssets().Load<Template>(keys.templateKey.get<std::string_view>(), &err);
        if (!tmpl) {
            Fail(parentWhere(), err);
            return nullptr;
        }
        // A separate builder keeps the template's ids apart from this file's, so two instances of
        // one template do not clash. References inside the template resolve among its own ids
        // only, which is why its fields are decoded here and not with the outer ones.
        SceneBuilderImpl inner(tmpl->file().string());
        object = inner.BuildObject(tmpl->root(), nullptr, depth + 1);
        if (!object || !inner.DecodeAll()) {
            // Copied rather than passed through Fail: the message already starts with the
            // template's file, where the fault lies.
            error_ = inner.error();
            return nullptr;
        }
    } else {
        object = std::make_unique<GameObject>("GameObject");
    }
    object->parent_ = parent;  // for the paths of messages; the caller adopts it
    if (!ApplyCommon(keys, *object)) return nullptr;
    if (keys.components.exists() && !AddComponents(keys.components, *object)) return nullptr;
    if (keys.children.exists()) {
        if (!keys.children.is_array()) {
            Fail(Where(*object), "\"children\" must be an array");
            return nullptr;
        }
        object->children_.reserve(keys.children.size());
        for (JsonValue c : keys.children) {
            std::unique_ptr<GameObject> child = BuildObject(c, object.get(), depth);
            if (!child) return nullptr;
            object->children_.push_back(std::move(child));
            object->transform_.ChildJoined();
        }
    }
    return object;
}

// Creates the components in list order. Their "fields" are only queued here, for DecodeAll.
bool SceneBuilderImpl::AddComponents(JsonValue list, GameObject& o) {
    if (!list.is_array()) return Fail(Where(o), "\"components\" must be an array");
    o.components_.reserve(list.size());
    for (JsonValue c : list) {
        ComponentKeys keys;
        if (!c.is_object()) return Fail(Where(o), "a component needs a \"type\"");
        // The unknown key is reported after the type check, because its message names the
        // component by its type.
        std::optional<std::string_view> unknown = keys.Read(c);
        if (!keys.type.is_string()) return Fail(Where(o), "a component needs a \"type\"");
        std::string_view type = keys.type.get<std::string_view>();
        auto where = [&o, type] { return Where(o) + ", component " + std::string(type); };
        if (unknown) return Fail(where(), "unknown key " + Quoted(*unknown));
        const ClassInfo* info = ComponentRegistry::Get().Find(type);
        // A class that is registered but has no create function is refused in the same way as an
        // unknown one.
        if (!info || !info->create) {
            return Fail(where(), "no component class is registered as " + std::string(type));
        }
        std::unique_ptr<Component> component = info->create();
        // Stays valid after the move into components_ below, which passes on ownership and leaves
        // the component where it is.
        Component* raw = component.get();
        // Later steps need both: Where asks the component for its object, and DecodeAll asks its
        // class info for the field list.
        raw->JoinOwner(o);
        raw->classInfo_ = info;
        // "enabled" and "executionOrder" count for behaviours only; on another component they are
        // accepted and ignored. The class's order is the default and the key overrides it: class
        // order 0 with "executionOrder": -100 ends as -100.
        if (Behaviour* b = raw->AsBehaviour()) {
            b->executionOrder_ = info->executionOrder;
            if (keys.enabled.exists()) {
                if (!keys.enabled.is_boolean())
                    return Fail(where(), "\"enabled\" must be true or false");
                b->enabled_ = keys.enabled.get<bool>();
            }
            if (keys.executionOrder.exists()) {
                if (!keys.executionOrder.is_number_integer()) {
                    return Fail(where(), "\"executionOrder\" must be a whole number");
                }
                b->executionOrder_ = keys.executionOrder.get<int>();
            }
        }
        o.components_.push_back(std::move(component));
        // Taken as components are built, so an object's own components draw their numbers in list
        // order, and before those of its children.
        raw->creationSequence_ = NextCreationSequence();
        if (!Register(keys.id, *raw, where)) return false;
        if (keys.fields.exists()) pending_.push_back({raw, keys.fields});
    }
    return true;
}

// Call once, after the last BuildObject: by then ids_ covers the whole file, and {"ref": "start"}
// resolves even when "start" is defined further down. Stops at the first component that fails.
bool SceneBuilderImpl::DecodeAll() {
    for (const PendingFields& p : pending_) {
        DecodeContext ctx(&ids_);
        if (!DecodeFields(p.fields, p.component->classInfo()->fields, p.component, ctx)) {
            return Fail(Where(*p.component), ctx.error);
        }
    }
    return true;
}

std::optional<BuiltTree> SceneBuilder::FromFile(const std::filesystem::path& file,
                                                std::string* error) {
    // Held until FromDocument returns, because the builder's ids and waiting fields point into the
    // document.
    std::shared_ptr<const JsonTree> document = ReadJsonFile(file, error);
    if (!document) return std::nullopt;
    return FromDocument(document->root(), file.string(), error);
}

// error must not be null: failures are written through it without a check.
std::optional<BuiltTree> SceneBuilder::FromText(std::string_view text, const std::string& source,
                                                std::string* error) {
    std::string why;
    std::shared_ptr<const JsonTree> tree = JsonTree::Parse(text, &why);
    if (!tree) {
        *error = source + ": is not valid JSON (" + why + ")";
        return std::nullopt;
    }
    return FromDocument(tree->root(), source, error);
}

std::optional<BuiltTree> SceneBuilder::FromDocument(JsonValue document, const std::string& source,
                                                    std::string* error) {
    SceneBuilderImpl builder(source);
    BuiltTree tree;
    std::vector<JsonValue> roots;
    // An "objects" array wins over "object". An empty array is valid and gives a tree without
    // roots.
    if (document["objects"].is_array()) {
        for (JsonValue j : document["objects"]) roots.push_back(j);
    } else if (document["object"].exists()) {
        roots.push_back(document["object"]);
    } else {
        *error = source + ": expected {\"objects\": [...]} or {\"object\": {...}}";
        return std::nullopt;
    }
    tree.roots.reserve(roots.size());
    // The roots share one builder, so ids must be unique across them and references may cross from
    // one root to another.
    for (JsonValue j : roots) {
        std::unique_ptr<GameObject> root = builder.BuildObject(j, nullptr, 0);
        if (!root) {
            *error = builder.error();
            return std::nullopt;
        }
        tree.roots.push_back(std::move(root));
    }
    if (!builder.DecodeAll()) {
        *error = builder.error();
        return std::nullopt;
    }
    return tree;
}

}  // namespace engine
