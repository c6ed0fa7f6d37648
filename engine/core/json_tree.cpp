/*
 * Turns JSON text into a flat array of nodes and reads it back through JsonValue, a tree pointer
 * with an index. JsonTree::Parse runs simdjson, then JsonTreeBuilder writes the nodes in document
 * order, a container before its children, and appends names and strings to one store. Each node
 * records where its subtree ends, so iteration steps between siblings without links. ReadJsonFile
 * puts a cache in front, so an unchanged file is not parsed again.
 */
#include "engine/core/json_tree.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include <fmt/format.h>
#include <simdjson.h>

#include "engine/core/durable_file.h"

namespace engine {

struct JsonTreeBuilder {
    JsonTree& tree;

    uint32_t AddString(std::string_view text) {
        auto offset = static_cast<uint32_t>(tree.strings_.size());
        tree.strings_.append(text);
        return offset;
    }

    // Adds a value and everything below it. For {"a":[1,2],"b":3} node 0 is the object, 1 is a, 2
    // and 3 are its elements and 4 is b; a ends at 4 and the object at 5.
    void Add(simdjson::dom::element e, std::string_view key) {
        auto index = static_cast<uint32_t>(tree.nodes_.size());
        // Takes the parent's place before its children take theirs. The node is built in a local
        // and stored by index at the end, because the recursion can reallocate the vector and
        // would leave a reference dangling.
        tree.nodes_.emplace_back();
        JsonNode node;
        // Containers and null store nothing else in the union; this gives it a defined value
        // before the node is copied.
        node.i = 0;
        node.keyOffset = AddString(key);
        node.keyLength = static_cast<uint32_t>(key.size());
        switch (e.type()) {
            case simdjson::dom::element_type::OBJECT: {
                node.type = JsonType::Object;
                simdjson::dom::object object;
                if (e.get_object().get(object) == simdjson::SUCCESS) {
                    for (simdjson::dom::key_value_pair member : object) {
                        Add(member.value, member.key);
                        ++node.count;
                    }
                }
                break;
            }
            case simdjson::dom::element_type::ARRAY: {
                node.type = JsonType::Array;
                simdjson::dom::array array;
                if (e.get_array().get(array) == simdjson::SUCCESS) {
                    for (simdjson::dom::element item : array) {
                        Add(item, {});
                        ++node.count;
                    }
                }
                break;
            }
            case simdjson::dom::element_type::STRING: {
                node.type = JsonType::String;
                std::string_view text;
                if (e.get_string().get(text) != simdjson::SUCCESS) text = {};
                node.s = {AddString(text), static_cast<uint32_t>(text.size())};
                break;
            }
            case simdjson::dom::element_type::INT64:
                node.type = JsonType::Int;
                node.i = static_cast<int64_t>(e);
                break;
            case simdjson::dom::element_type::UINT64:
                node.type = JsonType::UInt;
                node.u = static_cast<uint64_t>(e);
                break;
            case simdjson::dom::element_type::DOUBLE:
                node.type = JsonType::Double;
                node.d = static_cast<double>(e);
                break;
            case simdjson::dom::element_type::BOOL:
                node.type = JsonType::Bool;
                node.b = static_cast<bool>(e);
                break;
            case simdjson::dom::element_type::NULL_VALUE:
                node.type = JsonType::Null;
                break;
        }
        node.end = static_cast<uint32_t>(tree.nodes_.size());
        tree.nodes_[index] = node;
    }
};

std::shared_ptr<const JsonTree> JsonTree::Parse(std::string_view text, std::string* error) {
    // One parser for the process: it keeps its buffers between files.
    static simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    simdjson::error_code code = parser.parse(padded).get(root);
    if (code != simdjson::SUCCESS) {
        if (error) *error = simdjson::error_message(code);
        return nullptr;
    }
    auto tree = std::make_shared<JsonTree>();
    // Estimates that spare regrowth, not limits: a text of 120,000 bytes reserves 7,501 nodes and
    // 30,001 characters.
    tree->nodes_.reserve(text.size() / 16 + 1);
    tree->strings_.reserve(text.size() / 4 + 1);
    JsonTreeBuilder{*tree}.Add(root, {});
    // Indexes and offsets were narrowed to 32 bits while building. A tree past half that range is
    // dropped whole, so one with wrapped offsets is never returned.
    if (tree->nodes_.size() > UINT32_MAX / 2 || tree->strings_.size() > UINT32_MAX / 2) {
        if (error) *error = "the document is too large";
        return nullptr;
    }
    return tree;
}

// Null for a default JsonValue, so callers check the type or tree_ before they follow it.
const JsonNode* JsonValue::node() const {
    return tree_ ? &tree_->nodes_[index_] : nullptr;
}

JsonType JsonValue::type() const {
    return tree_ ? node()->type : JsonType::Null;
}

size_t JsonValue::size() const {
    return is_array() || is_object() ? node()->count : 0;
}

std::string_view JsonValue::key() const {
    return tree_ ? tree_->Text(node()->keyOffset, node()->keyLength) : std::string_view();
}

// Jumps over the whole subtree: from an array at node 1 whose end is 4, the next sibling is node
// 4.
JsonValue::Iterator& JsonValue::Iterator::operator++() {
    index_ = tree_->nodes_[index_].end;
    return *this;
}

// The first child sits right behind its container. An empty container also ends there, so begin
// equals end; a scalar or absent value returns end and its loop does not run.
JsonValue::Iterator JsonValue::begin() const {
    if (!is_array() && !is_object()) return end();
    return {tree_, index_ + 1};
}

JsonValue::Iterator JsonValue::end() const {
    return {tree_, tree_ ? node()->end : 0};
}

JsonValue JsonValue::operator[](std::string_view name) const {
    if (!is_object()) return {};
    // The last of two equal names wins, as with the usual JSON readers.
    JsonValue found;
    for (JsonValue member : *this) {
        if (member.key() == name) found = member;
    }
    return found;
}

// Tests the tree pointer, not the type, so a member whose value is null still counts as present.
bool JsonValue::contains(std::string_view name) const {
    return (*this)[name].tree_ != nullptr;
}

// A negative int index arrives here as a huge size_t and fails the range check.
JsonValue JsonValue::operator[](size_t index) const {
    if (!is_array() || index >= size()) return {};
    Iterator it = begin();
    for (size_t i = 0; i < index; ++i) ++it;
    return *it;
}

template <>
bool JsonValue::get<bool>() const {
    return is_boolean() && node()->b;
}

template <>
double JsonValue::get<double>() const {
    switch (type()) {
        case JsonType::Int:
            return static_cast<double>(node()->i);
        case JsonType::UInt:
            return static_cast<double>(node()->u);
        case JsonType::Double:
            return node()->d;
        default:
            return 0.0;
    }
}

template <>
float JsonValue::get<float>() const {
    return static_cast<float>(get<double>());
}

template <>
int64_t JsonValue::get<int64_t>() const {
    switch (type()) {
        case JsonType::Int:
            return node()->i;
        case JsonType::UInt:
            return static_cast<int64_t>(node()->u);
        case JsonType::Double:
            // The fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int64_t>(node()->d);
        default:
            return 0;
    }
}

template <>
uint64_t JsonValue::get<uint64_t>() const {
    // The parser marks only integers above the int64_t range as UInt, so a plain 7 is an Int and
    // takes the signed path.
    return type() == JsonType::UInt ? node()->u : static_cast<uint64_t>(get<int64_t>());
}

template <>
int JsonValue::get<int>() const {
    return static_cast<int>(get<int64_t>());
}

// The view points into the tree's string store and must not outlive the tree; get<std::string>
// makes a copy that may.
template <>
std::string_view JsonValue::get<std::string_view>() const {
    return is_string() ? tree_->Text(node()->s.offset, node()->s.length) : std::string_view();
}

template <>
std::string JsonValue::get<std::string>() const {
    return std::string(get<std::string_view>());
}

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

// Members come out in document order, and a repeated name is written each time, whereas a lookup
// gives only its last value.
void Dump(const JsonValue& v, std::string& out) {
    switch (v.type()) {
        case JsonType::Null:
            out += "null";
            break;
        case JsonType::Bool:
            out += v.get<bool>() ? "true" : "false";
            break;
        case JsonType::Int:
            out += std::to_string(v.get<int64_t>());
            break;
        case JsonType::UInt:
            out += std::to_string(v.get<uint64_t>());
            break;
        case JsonType::Double: {
            std::string number = fmt::format("{}", v.get<double>());
            // A whole double such as 2.0 formats as "2" and would read back as an integer, so it
            // gets ".0". An exponent, as in 1e+20, already marks a double, and the n catches nan
            // and inf.
            if (number.find_first_of(".eEn") == std::string::npos) number += ".0";
            out += number;
            break;
        }
        case JsonType::String:
            AppendQuoted(out, v.get<std::string_view>());
            break;
        case JsonType::Array:
        case JsonType::Object: {
            bool object = v.is_object();
            out += object ? '{' : '[';
            bool first = true;
            for (JsonValue item : v) {
                if (!first) out += ',';
                first = false;
                if (object) {
                    AppendQuoted(out, item.key());
                    out += ':';
                }
                Dump(item, out);
            }
            out += object ? '}' : ']';
            break;
        }
    }
}

}  // namespace

std::string JsonValue::dump() const {
    std::string out;
    Dump(*this, out);
    return out;
}

namespace {

struct CachedFile {
    std::filesystem::file_time_type time;
    uintmax_t size = 0;
    std::shared_ptr<const JsonTree> document;
};

}  // namespace

std::shared_ptr<const JsonTree> ReadJsonFile(const std::filesystem::path& file,
                                             std::string* error) {
    static std::unordered_map<std::string, CachedFile> cache;
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    std::error_code ec;
    // Taken before the text is read: if the file changes in between, the entry keeps the older
    // stamp, and a later call that sees the newer one reads again.
    auto time = std::filesystem::last_write_time(file, ec);
    // Skipped after a failure, because file_size would overwrite the error in ec.
    auto size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) return fail(file.string() + ": cannot be read: " + ec.message());
    // A first request creates an empty entry here; its null document fails the next test and leads
    // to a read.
    CachedFile& entry = cache[file.string()];
    if (entry.document && entry.time == time && entry.size == size) return entry.document;
    std::string why;
    std::optional<std::string> text = ReadWholeFile(file, &why);
    std::shared_ptr<const JsonTree> tree;
    if (text) {
        tree = JsonTree::Parse(*text, &why);
        if (!tree) why = file.string() + ": is not valid JSON (" + why + ")";
    }
    if (!tree) {
        // Without this a failed file would keep an empty or outdated entry. The reference entry is
        // invalid from here on.
        cache.erase(file.string());
        return fail(why);
    }
    // Only the cache's share of the earlier tree is dropped; a caller that still holds it keeps it
    // alive.
    entry = {time, size, std::move(tree)};
    return entry.document;
}

}  // namespace engine
