#pragma once
// A growable byte buffer with a read/write position: raw request bodies and
// replies, PNG bytes. Its text form is a short summary, never the bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace display {

class ByteArray {
public:
    ByteArray() = default;
    explicit ByteArray(std::string bytes) : _bytes(std::move(bytes)) {}
    explicit ByteArray(const std::vector<uint8_t>& bytes) : _bytes(bytes.begin(), bytes.end()) {}

    const std::string& bytes() const { return _bytes; }
    std::string& bytes() { return _bytes; }
    size_t get_length() const { return _bytes.size(); }
    void set_length(size_t n);
    size_t position = 0;
    size_t get_bytesAvailable() const { return position < _bytes.size() ? _bytes.size() - position : 0; }

    // Writes at the position (overwriting, then growing) and moves it on.
    void writeUTFBytes(const std::string& text);
    void writeBytes(const std::string& bytes);
    void writeByte(int value);
    // Reads up to n bytes from the position (fewer at the end).
    std::string readUTFBytes(size_t n);
    // -1 at the end.
    int readUnsignedByte();
    void clear();

    // "[ByteArray length=N]"
    std::string toString() const;

private:
    std::string _bytes;
};

}  // namespace display
