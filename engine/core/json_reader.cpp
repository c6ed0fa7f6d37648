/*
 * Parses the text with simdjson and rebuilds the result as nlohmann values. ParseJson checks for a
 * fault first, then Convert walks the elements depth first and copies every string and number out.
 * The returned document therefore owns its data and outlives the local parser, which holds
 * simdjson's own document.
 */
#include "engine/core/json_reader.h"

#include <simdjson.h>

namespace engine {
namespace {

using Json = nlohmann::json;

Json Convert(simdjson::dom::element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::OBJECT: {
            Json object = Json::object();
            // Filling the underlying map directly means the type of the new value is checked once,
            // not at every insertion.
            auto& map = object.get_ref<Json::object_t&>();
            simdjson::dom::object source;
            if (e.get_object().get(source) != simdjson::SUCCESS) return object;
            for (simdjson::dom::key_value_pair field : source) {
                // The last of two equal keys wins, as with nlohmann's own parser.
                map.insert_or_assign(std::string(field.key), Convert(field.value));
            }
            return object;
        }
        case simdjson::dom::element_type::ARRAY: {
            Json array = Json::array();
            auto& items = array.get_ref<Json::array_t&>();
            simdjson::dom::array source;
            if (e.get_array().get(source) != simdjson::SUCCESS) return array;
            items.reserve(source.size());
            for (simdjson::dom::element item : source) items.push_back(Convert(item));
            return array;
        }
        case simdjson::dom::element_type::STRING: {
            std::string_view text;
            return e.get_string().get(text) == simdjson::SUCCESS ? Json(std::string(text)) : Json();
        }
        case simdjson::dom::element_type::INT64: return Json(static_cast<int64_t>(e));
        // simdjson gives this type only to integers above the int64_t range, such as
        // 9223372036854775808; smaller ones arrive as INT64.
        case simdjson::dom::element_type::UINT64: return Json(static_cast<uint64_t>(e));
        case simdjson::dom::element_type::DOUBLE: return Json(static_cast<double>(e));
        case simdjson::dom::element_type::BOOL: return Json(static_cast<bool>(e));
        case simdjson::dom::element_type::NULL_VALUE: return Json(nullptr);
    }
    return Json(nullptr);
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    simdjson::dom::parser parser;
    // simdjson may read beyond the end of its input, so the text is copied into a buffer with
    // spare bytes behind it.
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    simdjson::error_code code = parser.parse(padded).get(root);
    if (code != simdjson::SUCCESS) {
        if (error) *error = simdjson::error_message(code);
        return std::nullopt;
    }
    return Convert(root);
}

}  // namespace engine
