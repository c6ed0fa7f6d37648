/*
 * Appends each value to one growing string without names, type tags or padding, so a reader must
 * ask for the same types in the same order.
 */
#include "game/data/ByteWriter.h"

#include <bit>

namespace game {

void ByteWriter::WriteUint32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes_.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

void ByteWriter::WriteInt32(int32_t value) {
    WriteUint32(static_cast<uint32_t>(value));
}

void ByteWriter::WriteFloat(float value) {
    WriteUint32(std::bit_cast<uint32_t>(value));
}

void ByteWriter::WriteBool(bool value) {
    bytes_.push_back(value ? '\x01' : '\x00');
}

void ByteWriter::WriteString(std::string_view text) {
    uint64_t length = text.size();
    do {
        uint8_t group = length & 0x7Fu;
        length >>= 7;
        // The high bit says another group follows: 300 becomes AC 02, and an empty text a single
        // 00.
        bytes_.push_back(static_cast<char>(length != 0 ? group | 0x80u : group));
    } while (length != 0);
    bytes_.append(text);
}

}  // namespace game
