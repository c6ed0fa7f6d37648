#include "engine/core/scene_file.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/assets.h"
#include "engine/core/layers.h"
#include "engine/core/reflection.h"

namespace engine {
namespace {

constexpr int kMaxTemplateDepth = 16;

struct PendingFields {
    Component* component;
    const Json* fields;
    std::string where;  // "object 'a/b', component T"
};

}  // namespace

class SceneBuilderImpl {
public:
    explicit SceneBuilderImpl(std::string source) : source_(std::move(source)) {}

    std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& parentPath, int depth);
    bool DecodeAll();
    const std::string& error() const { return error_; }

private:
    bool Fail(const std::string& where, const std::string& why) {
        error_ = source_ + ": " + where + ": " + why;
        return false;
    }
    bool ApplyCommon(const Json& j, GameObject& o, const std::string& where);
    bool AddComponents(const Json& list, GameObject& o, const std::string& path);
    bool Register(const Json& j, Object& object, const std::string& where);

    std::string source_;
    std::string error_;
    std::unordered_map<std::string, Object*> ids_;
    std::vector<PendingFields> pending_;
};

namespace {

bool ReadVec3(const Json& v, glm::vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace

bool SceneBuilderImpl::Register(const Json& j, Object& object, const std::string& where) {
    if (!j.contains("id")) return true;
    if (!j["id"].is_string()) return Fail(where, "\"id\" must be a string");
    const std::string id = j["id"].get<std::string>();
    if (!ids_.emplace(id, &object).second) return Fail(where, "the id '" + id + "' is used twice");
    return true;
}

bool SceneBuilderImpl::ApplyCommon(const Json& j, GameObject& o, const std::string& where) {
    if (j.contains("name")) {
        if (!j["name"].is_string()) return Fail(where, "\"name\" must be a string");
        o.SetName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) return Fail(where, "\"tag\" must be a string");
        o.SetTag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        int layer = l.is_string() ? Layers::NameToLayer(l.get<std::string>())
                    : l.is_number_integer() ? l.get<int>() : -1;
        if (layer < 0 || layer >= Layers::kCount) return Fail(where, "no such layer " + l.dump());
        o.SetLayer(layer);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return Fail(where, "\"active\" must be true or false");
        o.activeSelf_ = j["active"].get<bool>();
    }
    glm::vec3 v;
    if (j.contains("position")) {
        if (!ReadVec3(j["position"], v)) return Fail(where, "\"position\" must be [x, y, z]");
        o.transform().SetLocalPosition(v);
    }
    if (j.contains("rotation")) {
        if (!ReadVec3(j["rotation"], v)) return Fail(where, "\"rotation\" must be [x, y, z] degrees");
        o.transform().SetLocalEulerAngles(v);
    }
    if (j.contains("scale")) {
        if (!ReadVec3(j["scale"], v)) return Fail(where, "\"scale\" must be [x, y, z]");
        o.transform().SetLocalScale(v);
    }
    return Register(j, o, where);
}

std::unique_ptr<GameObject> SceneBuilderImpl::BuildObject(const Json& j, const std::string& parentPath,
                                                 int depth) {
    if (!j.is_object()) {
        Fail("under '" + parentPath + "'", "an object must be a JSON object");
        return nullptr;
    }
    std::string name = j.value("name", std::string("GameObject"));
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = "object '" + path + "'";
    static const char* kKeys[] = {"name", "id", "tag", "layer", "active", "position",
                                  "rotation", "scale", "components", "children", "template"};
    for (const auto& [key, unused] : j.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            Fail(where, "unknown key '" + key + "'");
            return nullptr;
        }
    }

    std::unique_ptr<GameObject> object;
    if (j.contains("template")) {
        if (j.contains("components") || j.contains("children")) {
            Fail(where, "a template instance takes no components or children of its own");
            return nullptr;
        }
        if (!j["template"].is_string() || depth >= kMaxTemplateDepth) {
            Fail(where, depth >= kMaxTemplateDepth ? "templates nest too deep (a template in itself?)"
                                                   : "\"template\" must be a key");
            return nullptr;
        }
        std::string err;
        auto tmpl = GetAssets().Load<Template>(j["template"].get<std::string>(), &err);
        if (!tmpl) {
            Fail(where, err);
            return nullptr;
        }
        SceneBuilderImpl inner(tmpl->file().string());
        object = inner.BuildObject(tmpl->document()["object"], "", depth + 1);
        if (!object || !inner.DecodeAll()) {
            error_ = inner.error();
            return nullptr;
        }
    } else {
        object = std::make_unique<GameObject>(name);
    }
    if (!ApplyCommon(j, *object, where)) return nullptr;
    if (j.contains("components") && !AddComponents(j["components"], *object, path)) return nullptr;
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            Fail(where, "\"children\" must be an array");
            return nullptr;
        }
        for (const Json& c : j["children"]) {
            std::unique_ptr<GameObject> child = BuildObject(c, path, depth);
            if (!child) return nullptr;
            child->parent_ = object.get();
            object->children_.push_back(std::move(child));
        }
    }
    return object;
}

bool SceneBuilderImpl::AddComponents(const Json& list, GameObject& o, const std::string& path) {
    std::string where = "object '" + path + "'";
    if (!list.is_array()) return Fail(where, "\"components\" must be an array");
    for (const Json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            return Fail(where, "a component needs a \"type\"");
        }
        const std::string type = c["type"].get<std::string>();
        std::string cwhere = where + ", component " + type;
        for (const auto& [key, unused] : c.items()) {
            if (key != "type" && key != "id" && key != "enabled" && key != "executionOrder" &&
                key != "fields") {
                return Fail(cwhere, "unknown key '" + key + "'");
            }
        }
        const ClassInfo* info = ComponentRegistry::Get().Find(type);
        if (!info || !info->create) return Fail(cwhere, "no component class is registered as " + type);
        std::unique_ptr<Component> component = info->create();
        Component* raw = component.get();
        raw->owner_ = &o;
        raw->classInfo_ = info;
        if (auto* b = dynamic_cast<Behaviour*>(raw)) {
            b->executionOrder_ = info->executionOrder;
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) return Fail(cwhere, "\"enabled\" must be true or false");
                b->enabled_ = c["enabled"].get<bool>();
            }
            if (c.contains("executionOrder")) {
                if (!c["executionOrder"].is_number_integer()) {
                    return Fail(cwhere, "\"executionOrder\" must be a whole number");
                }
                b->executionOrder_ = c["executionOrder"].get<int>();
            }
        }
        o.components_.push_back(std::move(component));
        raw->creationSequence_ = NextCreationSequence();
        if (!Register(c, *raw, cwhere)) return false;
        if (c.contains("fields")) pending_.push_back({raw, &c["fields"], cwhere});
    }
    return true;
}

bool SceneBuilderImpl::DecodeAll() {
    for (const PendingFields& p : pending_) {
        DecodeContext ctx(&ids_);
        if (!DecodeFields(*p.fields, p.component->classInfo()->fields, p.component, ctx)) {
            return Fail(p.where, ctx.error);
        }
    }
    return true;
}

namespace {

struct CacheEntry {
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    std::shared_ptr<const Json> document;
};

}  // namespace

std::shared_ptr<const Json> SceneBuilder::ReadJson(const std::filesystem::path& file,
                                                   std::string* error) {
    static std::unordered_map<std::string, CacheEntry> cache;
    std::error_code ec;
    auto time = std::filesystem::last_write_time(file, ec);
    auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) {
        *error = file.string() + ": cannot be read: " + ec.message();
        return nullptr;
    }
    CacheEntry& entry = cache[file.string()];
    if (entry.document && entry.time == time && entry.size == size) return entry.document;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        *error = file.string() + ": cannot be read";
        return nullptr;
    }
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        *error = file.string() + ": is not valid JSON";
        cache.erase(file.string());
        return nullptr;
    }
    entry = {time, size, std::make_shared<const Json>(std::move(parsed))};
    return entry.document;
}

std::optional<BuiltTree> SceneBuilder::FromFile(const std::filesystem::path& file,
                                                std::string* error) {
    std::shared_ptr<const Json> document = ReadJson(file, error);
    if (!document) return std::nullopt;
    return FromJson(*document, file.string(), error);
}

std::optional<BuiltTree> SceneBuilder::FromJson(const Json& document, const std::string& source,
                                                std::string* error) {
    SceneBuilderImpl builder(source);
    BuiltTree tree;
    const Json* objects = nullptr;
    Json single = Json::array();
    if (document.is_object() && document.contains("objects") && document["objects"].is_array()) {
        objects = &document["objects"];
    } else if (document.is_object() && document.contains("object")) {
        single.push_back(document["object"]);
        objects = &single;
    } else {
        *error = source + ": expected {\"objects\": [...]} or {\"object\": {...}}";
        return std::nullopt;
    }
    for (const Json& j : *objects) {
        std::unique_ptr<GameObject> root = builder.BuildObject(j, "", 0);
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
