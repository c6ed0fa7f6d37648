/*
 * Walks a view of bytes with one offset that moves forward only after a check that enough bytes
 * remain. Fixed-size values go through Take and are assembled byte by byte; a string reads its
 * length first and is checked as UTF-8 before it is copied out. The first fault sticks and makes
 * Take refuse everything after it, so a caller may read a series of fields and look at fault()
 * once at the end. The bytes are not copied and must outlive the reader.
 */
#include "game/data/ByteReader.h"

#include <bit>

#include <fmt/format.h>

namespace game {
namespace {

// Five groups of seven bits hold 35 bits, enough for the 31 of kMaxLength; a length that continues
// past the fifth byte is malformed.
constexpr int kMaxLengthBytes = 5;
constexpr uint64_t kMaxLength = 0x7FFFFFFF;  // a length beyond int32 could not have been written

bool Between(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The bytes a sequence that begins with lead takes, and the range of its second byte (which
// rules out overlong forms, surrogates and code points past U+10FFFF); 0 for a bad lead byte.
int SequenceLength(unsigned char lead, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xBF;
    if (lead < 0x80) return 1;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (Between(lead, 0xC2, 0xDF)) return 2;
    if (Between(lead, 0xE0, 0xEF)) {
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        return 3;
    }
    if (Between(lead, 0xF0, 0xF4)) {
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        return 4;
    }
    return 0;
}

// The index of the first byte that does not belong to well-formed UTF-8, if any.
std::optional<size_t> FirstBadUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char low = 0;
        unsigned char high = 0;
        int length = SequenceLength(static_cast<unsigned char>(text[i]), low, high);
        // A sequence cut off by the end of the text is reported at its lead byte.
        if (length == 0 || i + length > text.size()) return i;
        for (int k = 1; k < length; ++k) {
            auto c = static_cast<unsigned char>(text[i + k]);
            if (!Between(c, k == 1 ? low : 0x80, k == 1 ? high : 0xBF)) return i;
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace

void ByteReader::Fail(size_t offset, std::string message) {
    if (!fault_) fault_ = ReadFault{offset, std::move(message)};
}

bool ByteReader::Take(size_t count, std::string_view field, const char*& at) {
    if (fault_) return false;
    // Cannot wrap below zero, since offset_ never passes the end.
    size_t left = bytes_.size() - offset_;
    if (count > left) {
        Fail(offset_, fmt::format("{} needs {} byte{}, the file has {} left", field, count,
                                  count == 1 ? "" : "s", left));
        return false;
    }
    at = bytes_.data() + offset_;
    offset_ += count;
    return true;
}

uint32_t ByteReader::Uint32At(const char* at) const {
    uint32_t value = 0;
    // Runs from the last byte to the first, so 2C 01 00 00 gives 0x12C, or 300, whatever the
    // host's byte order.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(at[i]);
    return value;
}

bool ByteReader::ReadInt32(int32_t& out, std::string_view field) {
    const char* at = nullptr;
    if (!Take(4, field, at)) return false;
    out = static_cast<int32_t>(Uint32At(at));
    return true;
}

bool ByteReader::ReadCount(int32_t& out, std::string_view field) {
    // Taken before the read moves the offset, so a negative count is reported where it begins.
    size_t start = offset_;
    int32_t count = 0;
    if (!ReadInt32(count, field)) return false;
    if (count < 0) {
        Fail(start, fmt::format("{} has a negative count ({})", field, count));
        return false;
    }
    out = count;
    return true;
}

bool ByteReader::ReadFloat(float& out, std::string_view field) {
    const char* at = nullptr;
    if (!Take(4, field, at)) return false;
    out = std::bit_cast<float>(Uint32At(at));
    return true;
}

bool ByteReader::ReadBool(bool& out, std::string_view field) {
    const char* at = nullptr;
    if (!Take(1, field, at)) return false;
    out = *at != 0;
    return true;
}

bool ByteReader::ReadLength(size_t& out, std::string_view field) {
    size_t start = offset_;
    uint64_t length = 0;
    for (int i = 0; i < kMaxLengthBytes; ++i) {
        const char* at = nullptr;
        if (!Take(1, field, at)) return false;
        auto group = static_cast<unsigned char>(*at);
        // Low groups come first: AC 02 gives 0x2C + (2 << 7) = 300.
        length |= static_cast<uint64_t>(group & 0x7Fu) << (7 * i);
        if ((group & 0x80u) == 0) {
            if (length <= kMaxLength) {
                out = static_cast<size_t>(length);
                return true;
            }
            break;
        }
    }
    Fail(start, fmt::format("the length of {} is malformed", field));
    return false;
}

bool ByteReader::ReadString(std::string& out, std::string_view field) {
    size_t length = 0;
    if (!ReadLength(length, field)) return false;
    size_t start = offset_;
    // Checked before any copying, so a huge length in a damaged file causes no allocation.
    if (length > bytes_.size() - offset_) {
        Fail(start, fmt::format("{} is {} bytes long, the file has {} left", field, length,
                                bytes_.size() - offset_));
        return false;
    }
    std::string_view text = bytes_.substr(offset_, length);
    if (std::optional<size_t> bad = FirstBadUtf8(text)) {
        Fail(start + *bad, fmt::format("{} is not valid UTF-8", field));
        return false;
    }
    // The offset and out change only once the text has passed.
    offset_ += length;
    out.assign(text);
    return true;
}

}  // namespace game
