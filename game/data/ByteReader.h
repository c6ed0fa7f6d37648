// Reads the little-endian values of the save file one after another and, at the first value
// that cannot be read whole, remembers what went wrong and at which byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ReadFault {
    size_t offset;        // the byte where the unreadable value starts (or its bad byte)
    std::string message;  // what is wrong, naming the field
};

class ByteReader {
  public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // Each reads the next value into out and returns true, or records the fault and returns
    // false; after a fault every read fails. field names the value in the fault's message.
    bool ReadInt32(int32_t& out, std::string_view field);
    bool ReadCount(int32_t& out, std::string_view field);  // an int32 that must not be negative
    bool ReadFloat(float& out, std::string_view field);
    bool ReadBool(bool& out, std::string_view field);           // any non-zero byte is true
    bool ReadString(std::string& out, std::string_view field);  // LEB128 length, then UTF-8

    void Fail(size_t offset, std::string message);  // records a fault found by the caller
    size_t offset() const { return offset_; }       // the next byte to read
    const std::optional<ReadFault>& fault() const { return fault_; }  // the first fault, if any

  private:
    bool Take(size_t count, std::string_view field, const char*& at);
    bool ReadLength(size_t& out, std::string_view field);
    uint32_t Uint32At(const char* at) const;

    std::string_view bytes_;
    size_t offset_ = 0;
    std::optional<ReadFault> fault_;
};

}  // namespace game
