// Builds the bytes of a save file: little-endian values in the order they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

class ByteWriter {
  public:
    void WriteInt32(int32_t value);           // 4 bytes, two's complement
    void WriteFloat(float value);             // 4 bytes, IEEE 754 single
    void WriteBool(bool value);               // 0x01 or 0x00
    void WriteString(std::string_view text);  // LEB128 byte count, then the bytes as they are

    const std::string& bytes() const { return bytes_; }  // everything written so far

  private:
    void WriteUint32(uint32_t value);

    std::string bytes_;
};

}  // namespace game
