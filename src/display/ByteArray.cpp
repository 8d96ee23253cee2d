/*
 * Keeps the bytes in a std::string, where writes and reads share one position that moves on by the
 * number of bytes handled.
 */
#include "display/ByteArray.h"

#include <algorithm>

namespace display {

void ByteArray::set_length(size_t n) {
    _bytes.resize(n, '\0');
    position = std::min(position, n);
}

void ByteArray::writeBytes(const std::string& bytes) {
    // A position past the end is first reached with zero bytes; otherwise the subtraction below
    // would wrap around.
    if (position > _bytes.size()) _bytes.resize(position, '\0');
    // With 10 bytes held and position 8, writing 5 replaces 2 and appends 3, leaving 13.
    size_t overlap = std::min(bytes.size(), _bytes.size() - position);
    _bytes.replace(position, overlap, bytes);
    position += bytes.size();
}

void ByteArray::writeUTFBytes(const std::string& text) { writeBytes(text); }

void ByteArray::writeByte(int value) { writeBytes(std::string(1, static_cast<char>(value & 0xFF))); }

std::string ByteArray::readUTFBytes(size_t n) {
    if (position >= _bytes.size()) return {};
    std::string out = _bytes.substr(position, n);
    position += out.size();
    return out;
}

int ByteArray::readUnsignedByte() {
    if (position >= _bytes.size()) return -1;
    // The unsigned cast keeps bytes 128 to 255 positive, so -1 can only mean the end.
    return static_cast<unsigned char>(_bytes[position++]);
}

void ByteArray::clear() {
    _bytes.clear();
    position = 0;
}

std::string ByteArray::toString() const { return "[ByteArray length=" + std::to_string(_bytes.size()) + "]"; }

}  // namespace display
