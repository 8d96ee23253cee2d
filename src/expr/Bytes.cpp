/*
 * Turns an expression tree into bytes and back by two matching recursive walks, one writing and
 * one reading. Each node starts with its kind number, followed by its parts in a fixed order, so
 * every case of doEncode must write exactly what the same case of doDecode reads. Both sides also
 * build the same table of texts as they go, which means that strings have to be read in the order
 * they were written. One Bytes object holds the read position, the output, the text tables and the
 * nesting depth for a single run, and the static encode and decode make a fresh one for each call.
 */
#include "expr/Bytes.h"

#include <limits>

#include "expr/Exception.h"
#include "expr/Value.h"

namespace expr {

namespace {
using K = Expr::Kind;
// Stands where a node's tag would be, so it can be told from a node only while every kind number
// stays below 255.
constexpr uint8_t ABSENT = 255;

// Counts one level of recursion for as long as it lives, on the counter it refers to. With a limit
// of 1000 the 1001st nested call throws, and an absent child counts as a level too.
struct Depth {
    int& d;
    Depth(int& depth, int max) : d(depth) {
        if (++d > max) {
            // A constructor that throws gets no destructor call, so the level is given back here
            // to keep the counter right.
            --d;
            throw Exception::limit("Expression nested too deeply");
        }
    }
    ~Depth() { --d; }
};

// Reads back the text of a float constant; the three special values are matched by name before the
// ordinary number reader gets the text.
double parseFloatText(const std::string& s) {
    if (s == "nan") return std::numeric_limits<double>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<double>::infinity();
    if (s == "-inf") return -std::numeric_limits<double>::infinity();
    return leadingFloat(s);
}
}  // namespace

// The text table starts with one unused entry, because number 0 in the stream announces a new text
// and real numbers begin at 1.
Bytes::Bytes(std::vector<uint8_t> bin) : _bin(std::move(bin)), _strings(1) {}

std::vector<uint8_t> Bytes::encode(const ExprPtr& e) {
    Bytes b;
    b.doEncode(e);
    // A member of a local object is not moved out on return by itself; without the move the whole
    // buffer would be copied.
    return std::move(b.bout);
}

ExprPtr Bytes::decode(const std::vector<uint8_t>& bytes) {
    Bytes b(bytes);
    return b.doDecode();
}

// Past the end this yields 0 instead of failing and still advances, so _pin can grow beyond the
// size of the input. Loops that wait for a terminator must check the position themselves.
uint8_t Bytes::readByte() {
    uint8_t v = _pin < _bin.size() ? _bin[_pin] : 0;
    ++_pin;
    return v;
}

std::string Bytes::readBytes(size_t n) {
    // The first test has to come first: with _pin beyond the end the unsigned subtraction would
    // wrap to a huge number and the second test would pass.
    if (_pin > _bin.size() || _bin.size() - _pin < n) throw Exception::text("Out of bounds");
    std::string s(reinterpret_cast<const char*>(_bin.data() + _pin), n);
    _pin += n;
    return s;
}

void Bytes::writeCount(size_t n) {
    // Without this check the cast would wrap, and 256 elements would be written as a count of 0.
    if (n > 255) throw Exception::text("Too many elements to encode: " + std::to_string(n));
    bout.push_back(static_cast<uint8_t>(n));
}

// Writes four bytes, lowest first: 300 becomes 44, 1, 0, 0. Going through unsigned keeps the bit
// pattern of negative numbers, so -1 becomes four times 255.
void Bytes::doEncodeInt(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bout.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

int32_t Bytes::doDecodeInt() {
    uint32_t u = 0;
    // The cast comes before the shift because a byte is promoted to a signed int, where moving a
    // high bit up by 24 would reach the sign.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(readByte()) << (8 * i);
    return static_cast<int32_t>(u);
}

// A text seen before is written as its number, 1 to 255. A new one is written as 0, its length and
// its bytes, and takes the next number.
void Bytes::doEncodeString(const std::string& s) {
    auto it = _hstrings.find(s);
    if (it != _hstrings.end()) {
        bout.push_back(static_cast<uint8_t>(it->second));
        return;
    }
    if (s.size() > 255) throw Exception::text("Text too long to encode: " + std::to_string(s.size()) + " bytes");
    // Numbers must fit a byte. After 255 distinct texts the table is emptied, so the 256th is
    // written in full and becomes number 1 again; the decoder drops its table at the same point.
    if (_nstrings == 256) {
        _hstrings.clear();
        _nstrings = 1;
    }
    _hstrings[s] = _nstrings++;
    bout.push_back(0);
    bout.push_back(static_cast<uint8_t>(s.size()));
    bout.insert(bout.end(), s.begin(), s.end());
}

std::string Bytes::doDecodeString() {
    uint8_t n = readByte();
    // A number that the table does not hold gives an empty text, not an error.
    if (n != 0) return n < _strings.size() ? _strings[n] : std::string();
    size_t len = readByte();
    std::string s = readBytes(len);
    // Keeps only the unused entry 0, in step with the encoder's reset, so the text added next gets
    // number 1.
    if (_strings.size() == 256) _strings.resize(1);
    _strings.push_back(s);
    return s;
}

// The leading byte is a code of its own, not the constant's kind: integers use 0 for the one-byte
// form and 1 for the four-byte form. 200 is written as 0, 200, while 300 takes five bytes.
void Bytes::doEncodeConst(const Const& c) {
    switch (c.kind) {
        case Const::Kind::CInt:
            if (c.i >= 0 && c.i <= 255) {
                bout.push_back(0);
                bout.push_back(static_cast<uint8_t>(c.i));
            } else {
                bout.push_back(1);
                doEncodeInt(c.i);
            }
            break;
        case Const::Kind::CFloat:
            bout.push_back(2);
            // Floats travel as text through the shared table, so a repeated one costs just its
            // code and a number.
            doEncodeString(floatText(Value::number(c.f).toFloat()));
            break;
        case Const::Kind::CString:
            bout.push_back(3);
            doEncodeString(c.s);
            break;
    }
}

Const Bytes::doDecodeConst() {
    uint8_t kind = readByte();
    switch (kind) {
        case 0: return Const::CInt(readByte());
        case 1: return Const::CInt(doDecodeInt());
        case 2: return Const::CFloat(parseFloatText(doDecodeString()));
        case 3: return Const::CString(doDecodeString());
        default: throw Exception::text("Invalid code " + std::to_string(kind));
    }
}

void Bytes::doEncode(const ExprPtr& ep) {
    Depth guard(_depth, maxDepth);
    if (!ep) {
        bout.push_back(ABSENT);
        return;
    }
    const Expr& e = *ep;
    bout.push_back(static_cast<uint8_t>(e.index()));
    auto each = [&](const std::vector<ExprPtr>& l) {
        writeCount(l.size());
        for (auto& x : l) doEncode(x);
    };
    switch (e.kind) {
        case K::EConst: doEncodeConst(e.c); break;
        case K::EIdent: doEncodeString(e.name); break;
        case K::EVar:
            doEncodeString(e.name);
            doEncode(e.e1);
            break;
        case K::EParent: doEncode(e.e1); break;
        case K::EBlock: each(e.list); break;
        case K::EField:
            doEncode(e.e1);
            doEncodeString(e.name);
            break;
        case K::EBinop:
            doEncodeString(e.name);
            doEncode(e.e1);
            doEncode(e.e2);
            break;
        case K::EUnop:
            doEncodeString(e.name);
            bout.push_back(e.flag ? 1 : 0);
            doEncode(e.e1);
            break;
        case K::ECall:
            doEncode(e.e1);
            each(e.list);
            break;
        case K::EIf:
            doEncode(e.e1);
            doEncode(e.e2);
            doEncode(e.e3);
            break;
        case K::EWhile:
        case K::EDoWhile:
            doEncode(e.e1);
            doEncode(e.e2);
            break;
        case K::EFor:
            doEncodeString(e.name);
            doEncode(e.e1);
            doEncode(e.e2);
            break;
        case K::EBreak:
        case K::EContinue: break;
        case K::EFunction:
            writeCount(e.args.size());
            for (auto& a : e.args) {
                doEncodeString(a.name);
                // Flags: 1 optional, 2 a default value follows.
                bout.push_back(static_cast<uint8_t>((a.opt ? 1 : 0) | (a.value ? 2 : 0)));
                if (a.value) doEncode(a.value);
            }
            doEncode(e.e1);
            // An unnamed function is written with an empty name, which the decoder turns back into
            // no name.
            doEncodeString(e.flag ? e.name : std::string());
            break;
        case K::EReturn: doEncode(e.e1); break;
        case K::EArray:
            doEncode(e.e1);
            doEncode(e.e2);
            break;
        case K::EArrayDecl:
            // One stricter than writeCount, which would still accept 255: an array literal may
            // hold at most 254 elements.
            if (e.list.size() >= 255) throw Exception::text("assert");
            each(e.list);
            break;
        case K::ENew:
            doEncodeString(e.name);
            each(e.list);
            break;
        case K::EThrow: doEncode(e.e1); break;
        case K::ETry:
            doEncode(e.e1);
            doEncodeString(e.name);
            doEncode(e.e2);
            break;
        case K::EObject:
            writeCount(e.fields.size());
            for (auto& f : e.fields) {
                doEncodeString(f.name);
                doEncode(f.e);
            }
            break;
        case K::ETernary:
            doEncode(e.e1);
            doEncode(e.e2);
            doEncode(e.e3);
            break;
        case K::ESwitch:
            doEncode(e.e1);
            // Cases carry no count. Each is its values, 255, then its body, and another 255 ends
            // them all before the default. A case with values a and b gives a, b, 255, body, 255,
            // default.
            for (auto& c : e.cases) {
                // With no values the case would begin with 255, which the decoder takes for the
                // end of the cases.
                if (c.values.empty()) throw Exception::text("assert");
                for (auto& v : c.values) doEncode(v);
                bout.push_back(ABSENT);
                doEncode(c.expr);
            }
            bout.push_back(ABSENT);
            doEncode(e.e2);
            break;
        case K::EMeta:
            doEncodeString(e.name);
            if (e.flag) {
                if (e.list.size() > 254) throw Exception::text("Too many elements to encode: " + std::to_string(e.list.size()));
                // The count is stored one higher so that 0 can mean no parentheses at all: 1 is an
                // empty argument list and 3 is two arguments. This is why the limit is 254.
                bout.push_back(static_cast<uint8_t>(e.list.size() + 1));
                for (auto& x : e.list) doEncode(x);
            } else {
                bout.push_back(0);
            }
            doEncode(e.e1);
            break;
        case K::ECheckType: doEncode(e.e1); break;
    }
}

// Returns null for an absent child. Places where that is legal, such as an initializer, an else
// branch, a return value or a switch default, call this directly; the others go through need.
ExprPtr Bytes::doDecode() {
    Depth guard(_depth, maxDepth);
    uint8_t tag = readByte();
    if (tag == ABSENT) return nullptr;
    if (tag >= Expr::KIND_COUNT) throw Exception::text("Invalid code " + std::to_string(tag));
    // A child the node cannot do without may not be absent.
    auto need = [&]() {
        ExprPtr x = doDecode();
        if (!x) throw Exception::text("Invalid code 255");
        return x;
    };
    auto list = [&]() {
        size_t n = readByte();
        std::vector<ExprPtr> l;
        l.reserve(n);
        for (size_t i = 0; i < n; ++i) l.push_back(need());
        return l;
    };
    switch (static_cast<K>(tag)) {
        case K::EConst: return EConst(doDecodeConst());
        case K::EIdent: return EIdent(doDecodeString());
        case K::EVar: {
            std::string n = doDecodeString();
            return EVar(n, nullptr, doDecode());
        }
        case K::EParent: return EParent(need());
        case K::EBlock: return EBlock(list());
        case K::EField: {
            ExprPtr o = need();
            return EField(o, doDecodeString());
        }
        case K::EBinop: {
            std::string op = doDecodeString();
            // Parts are read into locals first because C++ does not fix the order in which call
            // arguments are evaluated. At most one read may stand inside the constructing call,
            // here and in the other cases.
            ExprPtr l = need();
            return EBinop(op, l, need());
        }
        case K::EUnop: {
            std::string op = doDecodeString();
            bool prefix = readByte() != 0;
            return EUnop(op, prefix, need());
        }
        case K::ECall: {
            ExprPtr c = need();
            return ECall(c, list());
        }
        case K::EIf: {
            ExprPtr c = need();
            ExprPtr t = need();
            return EIf(c, t, doDecode());
        }
        case K::EWhile: {
            ExprPtr c = need();
            return EWhile(c, need());
        }
        case K::EDoWhile: {
            ExprPtr c = need();
            return EDoWhile(c, need());
        }
        case K::EFor: {
            std::string v = doDecodeString();
            ExprPtr it = need();
            return EFor(v, it, need());
        }
        case K::EBreak: return EBreak();
        case K::EContinue: return EContinue();
        case K::EFunction: {
            size_t n = readByte();
            std::vector<FunctionArg> args;
            for (size_t i = 0; i < n; ++i) {
                FunctionArg a;
                a.name = doDecodeString();
                uint8_t flags = readByte();
                a.opt = flags & 1;
                if (flags & 2) a.value = doDecode();
                args.push_back(std::move(a));
            }
            ExprPtr body = need();
            std::string name = doDecodeString();
            return EFunction(std::move(args), body, name.empty() ? std::nullopt : std::optional<std::string>(name));
        }
        case K::EReturn: return EReturn(doDecode());
        case K::EArray: {
            ExprPtr a = need();
            return EArray(a, need());
        }
        case K::EArrayDecl: return EArrayDecl(list());
        case K::ENew: {
            std::string path = doDecodeString();
            return ENew(path, list());
        }
        case K::EThrow: return EThrow(need());
        case K::ETry: {
            ExprPtr body = need();
            std::string v = doDecodeString();
            return ETry(body, v, nullptr, need());
        }
        case K::EObject: {
            size_t n = readByte();
            std::vector<ObjectField> fields;
            for (size_t i = 0; i < n; ++i) {
                std::string name = doDecodeString();
                fields.push_back({name, need()});
            }
            return EObject(std::move(fields));
        }
        case K::ETernary: {
            ExprPtr c = need();
            ExprPtr a = need();
            return ETernary(c, a, need());
        }
        case K::ESwitch: {
            ExprPtr subject = need();
            std::vector<SwitchCase> cases;
            for (;;) {
                // Past the end every read is 0 and no terminator would ever come.
                if (_pin >= _bin.size()) throw Exception::text("Out of bounds");
                ExprPtr first = doDecode();
                // A 255 in place of a case's first value ends the cases; inside the inner loop it
                // ends only that case's values.
                if (!first) break;
                SwitchCase c;
                c.values.push_back(first);
                for (;;) {
                    if (_pin >= _bin.size()) throw Exception::text("Out of bounds");
                    ExprPtr v = doDecode();
                    if (!v) break;
                    c.values.push_back(v);
                }
                c.expr = need();
                cases.push_back(std::move(c));
            }
            return ESwitch(subject, std::move(cases), doDecode());
        }
        case K::EMeta: {
            std::string name = doDecodeString();
            size_t n = readByte();
            std::optional<std::vector<ExprPtr>> args;
            if (n > 0) {
                args.emplace();
                // Undoes the shift by one: a stored 3 reads two arguments, and a stored 1 leaves
                // the list present but empty.
                for (size_t i = 0; i + 1 < n; ++i) args->push_back(need());
            }
            return EMeta(name, std::move(args), need());
        }
        // The checked type was not written, so a fixed "Void" path fills its place and the node
        // does not come back identical.
        case K::ECheckType: return ECheckType(need(), CTPath({"Void"}));
    }
    return nullptr;
}

}  // namespace expr
