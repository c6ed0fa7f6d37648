// UTF-8 for text and typing: decoding to code points and back. Broken sequences decode as
// U+FFFD, one per bad byte, so damaged text still shows and never stops the interface.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

std::vector<uint32_t> DecodeUtf8(std::string_view text);             // code points
void DecodeUtf8(std::string_view text, std::vector<uint32_t>& out);  // the same, into out
std::string EncodeUtf8(const std::vector<uint32_t>& codepoints);
void AppendUtf8(std::string& out, uint32_t codepoint);  // one code point

}  // namespace engine::ui
