// A read-only JSON document in one flat array of nodes: how the engine reads every content
// file (scenes, templates, the manifest, meshes, materials, models, animators, sprite atlases,
// settings). A level's scene is up to some 120 kilobytes and 5,500 values, and a level
// loads dozens of templates besides; a tree of maps costs a heap allocation per value,
// this costs a handful per file. The text is parsed by simdjson.
//
// JsonValue names one node of a tree and reads like nlohmann::json's const interface
// (is_string(), get<int>(), v["key"], size(), items() ...). A value is only valid while its
// tree lives. Asking an absent key or an index out of range gives a null value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class JsonType : uint8_t { Null, Bool, Int, UInt, Double, String, Array, Object };

class JsonTree;

class JsonValue {
  public:
    JsonValue() = default;  // null

    bool exists() const { return tree_ != nullptr; }  // false for an absent member
    JsonType type() const;
    bool is_null() const { return type() == JsonType::Null; }
    bool is_boolean() const { return type() == JsonType::Bool; }
    bool is_number_integer() const { return type() == JsonType::Int || type() == JsonType::UInt; }
    bool is_number_unsigned() const { return type() == JsonType::UInt; }
    bool is_number() const { return is_number_integer() || type() == JsonType::Double; }
    bool is_string() const { return type() == JsonType::String; }
    bool is_array() const { return type() == JsonType::Array; }
    bool is_object() const { return type() == JsonType::Object; }

    size_t size() const;                               // elements or members; 0 for the rest
    bool contains(std::string_view key) const;         // an object member of that name
    JsonValue operator[](std::string_view key) const;  // the member, or null
    JsonValue operator[](size_t index) const;          // the element, or null (linear)
    JsonValue operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
    std::string_view key() const;  // the member name of an object member, else ""

    // The value converted to T: bool, an integer type, float, double, std::string or
    // std::string_view. A value of another kind gives T's zero.
    template <class T>
    T get() const;

    std::string dump() const;  // compact JSON text of the value

    // ---- Iteration: elements of an array, members of an object (key() names them) ----
    class Iterator {
      public:
        JsonValue operator*() const { return {tree_, index_}; }
        Iterator& operator++();
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

      private:
        friend class JsonValue;
        Iterator(const JsonTree* tree, uint32_t index) : tree_(tree), index_(index) {}
        const JsonTree* tree_;
        uint32_t index_;
    };
    Iterator begin() const;
    Iterator end() const;

  private:
    friend class JsonTree;
    JsonValue(const JsonTree* tree, uint32_t index) : tree_(tree), index_(index) {}
    const struct JsonNode* node() const;

    const JsonTree* tree_ = nullptr;
    uint32_t index_ = 0;
};

struct JsonTextRange {
    uint32_t offset;
    uint32_t length;
};

struct JsonNode {
    JsonType type = JsonType::Null;
    uint32_t count = 0;      // elements or members
    uint32_t end = 0;        // one past the last node of this value's subtree
    uint32_t keyOffset = 0;  // the member name, in the string store
    uint32_t keyLength = 0;
    union {
        bool b;
        int64_t i;
        uint64_t u;
        double d;
        JsonTextRange s;
    };
};

template <>
bool JsonValue::get<bool>() const;
template <>
int JsonValue::get<int>() const;
template <>
int64_t JsonValue::get<int64_t>() const;
template <>
uint64_t JsonValue::get<uint64_t>() const;
template <>
float JsonValue::get<float>() const;
template <>
double JsonValue::get<double>() const;
template <>
std::string JsonValue::get<std::string>() const;
template <>
std::string_view JsonValue::get<std::string_view>() const;

class JsonTree {
  public:
    // The tree of text, or null with a reason.
    static std::shared_ptr<const JsonTree> Parse(std::string_view text, std::string* error);

    JsonValue root() const { return {this, 0}; }
    size_t nodeCount() const { return nodes_.size(); }

  private:
    friend class JsonValue;
    friend struct JsonTreeBuilder;
    std::string_view Text(uint32_t offset, uint32_t length) const {
        return std::string_view(strings_).substr(offset, length);
    }

    std::vector<JsonNode> nodes_;
    std::string strings_;  // every string and member name, back to back
};

// Reads and parses a content file, cached by path, size and modification time; null with
// "FILE: why" on a fault.
std::shared_ptr<const JsonTree> ReadJsonFile(const std::filesystem::path& file, std::string* error);

}  // namespace engine
