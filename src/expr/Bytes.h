#pragma once
// Compact binary form of an expression tree: a tag byte per node, texts sent
// once and then referred to by a one-byte number, 255 for an absent child.
// Besides names, function arguments carry their optional flag and default value
// so that a decoded program calls the same way as the parsed one. Type
// annotations are not written. Lengths and counts are one byte: longer texts
// and lists are refused with a thrown text.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "expr/Expr.h"

namespace expr {

class Bytes {
public:
    explicit Bytes(std::vector<uint8_t> bin = {});

    static std::vector<uint8_t> encode(const ExprPtr& e);
    static ExprPtr decode(const std::vector<uint8_t>& b);

    void doEncode(const ExprPtr& e);
    ExprPtr doDecode();
    void doEncodeConst(const Const& c);
    Const doDecodeConst();
    void doEncodeString(const std::string& s);
    std::string doDecodeString();
    void doEncodeInt(int32_t v);
    int32_t doDecodeInt();

    std::vector<uint8_t> bout;
    // Deepest tree encoded or decoded; deeper ones are refused.
    int maxDepth = 1000;

private:
    uint8_t readByte();
    void writeCount(size_t n);
    std::string readBytes(size_t n);

    std::vector<uint8_t> _bin;
    size_t _pin = 0;
    std::unordered_map<std::string, int> _hstrings;
    std::vector<std::string> _strings;
    int _nstrings = 1;
    int _depth = 0;
};

}  // namespace expr
