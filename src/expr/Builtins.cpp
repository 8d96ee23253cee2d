/*
 * Supplies the interpreter's built-in library: methods on arrays, strings, maps and iterators, the
 * Math and Std classes, and trace. member() turns a method name into a BoundMethod, whose later
 * call reaches callMethod() and is dispatched on the receiver's kind. Work that grows with the
 * data is charged to Budget, and growth is checked against the Interp's limits. The name tables
 * behind hasMethod() and the if-chains that run the methods must be kept in step.
 */
#include "expr/Builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "expr/Interp.h"
#include "util/Log.h"

namespace expr {

namespace {

// One generator serves both Math.random and Std.random. Its seed is fixed, so runs draw the same
// sequence until seedRandom() is called.
std::mt19937& rng() {
    static std::mt19937 generator(5489u);
    return generator;
}

// A missing argument reads as a default Value, so methods need no check on the argument count.
Value arg(const std::vector<Value>& args, size_t i) { return i < args.size() ? args[i] : Value(); }
double num(const std::vector<Value>& args, size_t i) { return arg(args, i).toFloat(); }

using VK = Value::Kind;

// Clamps a possibly negative position counted from the end into 0..len.
size_t fromEnd(int32_t pos, size_t len) {
    // Widened to 64 bits so that adding the length cannot overflow. With len 5, -2 gives 3, -9
    // gives 0 and 9 gives 5.
    int64_t p = pos;
    if (p < 0) p += static_cast<int64_t>(len);
    if (p < 0) p = 0;
    if (p > static_cast<int64_t>(len)) p = static_cast<int64_t>(len);
    return static_cast<size_t>(p);
}

constexpr size_t NOT_FOUND = std::string::npos;

// The first place of needle in hay at or after from. Linear in the lengths
// (memmem's two-way search): a naive search is quadratic on texts like
// "aaaa...ab". Searching costs about four single passes over the bytes.
size_t findText(const std::string& hay, const std::string& needle, size_t from) {
    // from may equal the size, where only an empty needle can match; beyond it the subtraction
    // below would wrap.
    if (from > hay.size()) return NOT_FOUND;
    if (needle.empty()) return from;
    const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    // The position counts from the start of hay, not from the search start. It also sets the
    // charge: a 3-byte needle found at 5 when searching from 2 costs 4 * (8 - 2 + 3) = 36.
    size_t at = p ? static_cast<size_t>(static_cast<const char*>(p) - hay.data()) : NOT_FOUND;
    // What the search read: up to the end of the match, or the whole rest.
    Budget::spendScanned(4 * ((p ? at + needle.size() : hay.size()) - from + needle.size()));
    return at;
}

// The last place of needle in hay, in linear time: Knuth-Morris-Pratt over
// both texts read backwards.
size_t findLastText(const std::string& hay, const std::string& needle) {
    size_t n = hay.size(), m = needle.size();
    // An empty needle is found at the very end, matching the usual last-index rule.
    if (m == 0) return n;
    if (m > n) return NOT_FOUND;
    // Charged for the full length up front, even if the match turns up early.
    Budget::spendScanned(4 * (2 * m + n));
    // Byte i of the needle counted from its end, so the needle is read backwards without making a
    // reversed copy.
    auto back = [&](size_t i) { return needle[m - 1 - i]; };
    // fail[i] is the length of the longest proper prefix of the reversed needle that also ends at
    // i. For "aba" the table is 0, 0, 1. After a mismatch it tells how much of the match survives,
    // so hay is never reread.
    std::vector<uint32_t> fail(m, 0);
    for (size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && back(i) != back(k)) k = fail[k - 1];
        if (back(i) == back(k)) ++k;
        fail[i] = static_cast<uint32_t>(k);
    }
    for (size_t i = 0, k = 0; i < n; ++i) {
        char c = hay[n - 1 - i];
        while (k > 0 && c != back(k)) k = fail[k - 1];
        if (c == back(k)) ++k;
        // The first match met going backwards is the last one going forwards, and i is its
        // leftmost byte. For "ab" in "abcab" the match completes at i = 1, giving 5 - 1 - 1 = 3.
        if (k == m) return n - 1 - i;
    }
    return NOT_FOUND;
}

// items refers to the receiver's own storage, so changes show through other references to the same
// array. Methods that grow it check the length and charge memory before touching it. A name not
// handled here yields a default Value.
Value arrayMethod(Interp& in, const Value& recv, const std::string& name, std::vector<Value>& args) {
    auto& items = recv.as<Array>()->items;
    if (name == "push") {
        in.checkArrayLength(items.size() + 1);
        in.charge(sizeof(Value));
        items.push_back(arg(args, 0));
        return Value::integer(static_cast<int32_t>(items.size()));
    }
    if (name == "pop") {
        if (items.empty()) return {};
        Value v = std::move(items.back());
        items.pop_back();
        return v;
    }
    if (name == "shift") {
        if (items.empty()) return {};
        // Erasing the front moves the remaining elements down, so the cost follows the length; pop
        // has no such charge.
        Budget::spendElements(items.size());
        Value v = std::move(items.front());
        items.erase(items.begin());
        return v;
    }
    if (name == "unshift") {
        in.checkArrayLength(items.size() + 1);
        in.charge(sizeof(Value));
        Budget::spendElements(items.size());
        items.insert(items.begin(), arg(args, 0));
        return {};
    }
    if (name == "insert") {
        in.checkArrayLength(items.size() + 1);
        in.charge(sizeof(Value));
        // Resolved against the length before the insertion: with three items, -1 inserts before
        // the last and 9 appends. Only the tail that has to move is charged.
        size_t pos = fromEnd(arg(args, 0).toInt(), items.size());
        Budget::spendElements(items.size() - pos);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), arg(args, 1));
        return {};
    }
    if (name == "remove") {
        Value x = arg(args, 0);
        for (size_t i = 0; i < items.size(); ++i) {
            // Paid per comparison, so an early match costs little; the shift that closes the gap
            // is charged separately. Only the first equal element is removed.
            Budget::spendElements(1);
            if (compare(Cmp::EQ, items[i], x)) {
                Budget::spendElements(items.size() - i);
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
                return Value::boolean(true);
            }
        }
        return Value::boolean(false);
    }
    if (name == "indexOf") {
        Value x = arg(args, 0);
        for (size_t i = 0; i < items.size(); ++i) {
            Budget::spendElements(1);
            if (compare(Cmp::EQ, items[i], x)) return Value::integer(static_cast<int32_t>(i));
        }
        return Value::integer(-1);
    }
    if (name == "join") {
        std::string sep = arg(args, 0).toString();
        std::string out;
        for (size_t i = 0; i < items.size(); ++i) {
            Budget::spendElements(1);
            std::string part = (i ? sep : std::string()) + items[i].toString();
            // Checked before appending, so out never grows past the limit. The separator precedes
            // each element but the first, and an empty array joins to an empty string.
            if (out.size() + part.size() > in.limits.maxStringLength) throw Exception::limit("String too large");
            Budget::spendCopied(part.size());
            out += part;
        }
        return in.newString(std::move(out));
    }
    if (name == "slice") {
        size_t from = fromEnd(arg(args, 0).toInt(), items.size());
        // A missing or null end means the array's length. On four items, slice(1, -1) resolves to
        // 1 and 3 and returns the two middle ones.
        size_t to = args.size() > 1 && !args[1].isNull() ? fromEnd(args[1].toInt(), items.size()) : items.size();
        std::vector<Value> out;
        // A start at or past the end skips the charge and the copy and returns an empty array;
        // without the test, to - from would wrap.
        if (from < to) Budget::spendElements(to - from);
        if (from < to) out.assign(items.begin() + static_cast<std::ptrdiff_t>(from),
                                  items.begin() + static_cast<std::ptrdiff_t>(to));
        return in.newArray(std::move(out));
    }
    if (name == "concat") {
        Value other = arg(args, 0);
        // An argument that is not an array adds nothing, so the result is then a copy of the
        // receiver. Joining an array with itself works because out is separate storage.
        const std::vector<Value>* more = other.kind() == VK::Array ? &other.as<Array>()->items : nullptr;
        size_t total = items.size() + (more ? more->size() : 0);
        in.checkArrayLength(total);
        Budget::spendElements(total);
        std::vector<Value> out;
        out.reserve(total);
        out.insert(out.end(), items.begin(), items.end());
        if (more) out.insert(out.end(), more->begin(), more->end());
        return in.newArray(std::move(out));
    }
    if (name == "reverse") {
        Budget::spendElements(items.size());
        std::reverse(items.begin(), items.end());
        return {};
    }
    if (name == "copy") {
        Budget::spendElements(items.size());
        return in.newArray(items);
    }
    // The iterator is given the array itself rather than a copy, so it sees later changes.
    if (name == "iterator") return Value::ref(VK::Iterator, in.track<ArrayIterator>(recv));
    return {};
}

// Positions and lengths count bytes, not characters, so a multi-byte character takes up several
// positions. The receiver is not modified; results are new strings.
Value stringMethod(Interp& in, const Value& recv, const std::string& name, std::vector<Value>& args) {
    const std::string& s = recv.stringValue();
    auto index = [&](size_t i) { return static_cast<int32_t>(i); };
    if (name == "charAt") {
        int32_t i = arg(args, 0).toInt();
        if (i < 0 || static_cast<size_t>(i) >= s.size()) return in.newString("");
        return in.newString(std::string(1, s[static_cast<size_t>(i)]));
    }
    if (name == "charCodeAt") {
        int32_t i = arg(args, 0).toInt();
        if (i < 0 || static_cast<size_t>(i) >= s.size()) return {};
        // Going through unsigned char keeps bytes above 127 positive: byte 0xE9 gives 233, not
        // -23. Out of range yields a default Value here, where charAt gives an empty string.
        return Value::integer(static_cast<unsigned char>(s[static_cast<size_t>(i)]));
    }
    if (name == "indexOf") {
        std::string sub = arg(args, 0).toString();
        // A negative start means 0 here, unlike in substr, where it counts from the end.
        int32_t start = args.size() > 1 ? std::max(0, args[1].toInt()) : 0;
        if (static_cast<size_t>(start) > s.size()) return Value::integer(-1);
        size_t p = findText(s, sub, static_cast<size_t>(start));
        return Value::integer(p == std::string::npos ? -1 : index(p));
    }
    if (name == "lastIndexOf") {
        size_t p = findLastText(s, arg(args, 0).toString());
        return Value::integer(p == std::string::npos ? -1 : index(p));
    }
    if (name == "substr") {
        size_t pos = fromEnd(arg(args, 0).toInt(), s.size());
        int64_t len = static_cast<int64_t>(s.size() - pos);
        if (args.size() > 1 && !args[1].isNull()) {
            int64_t l = args[1].toInt();
            // A negative length drops bytes from the end of the rest. For substr(1, -2) on
            // "hello", four bytes remain after position 1, so the length is -2 + 4 = 2 and the
            // result "el". The clamp then holds it between 0 and what remains.
            if (l < 0) l += static_cast<int64_t>(s.size()) - static_cast<int64_t>(pos);
            len = std::clamp<int64_t>(l, 0, len);
        }
        return in.newString(s.substr(pos, static_cast<size_t>(len)));
    }
    if (name == "substring") {
        auto clampPos = [&](int32_t v) { return std::min(static_cast<size_t>(std::max(0, v)), s.size()); };
        size_t a = clampPos(arg(args, 0).toInt());
        size_t b = args.size() > 1 && !args[1].isNull() ? clampPos(args[1].toInt()) : s.size();
        // Bounds in the wrong order are swapped, so substring(3, 1) equals substring(1, 3);
        // negative bounds have already become 0.
        if (a > b) std::swap(a, b);
        return in.newString(s.substr(a, b - a));
    }
    if (name == "split") {
        std::string d = arg(args, 0).toString();
        std::vector<Value> out;
        // An empty separator cuts the text into single bytes. It needs its own branch because the
        // loop below moves on by the separator's length and would never advance.
        if (d.empty()) {
            in.checkArrayLength(s.size());
            // Each piece is a text of its own: an allocation besides the slot.
            Budget::spendElements(2 * s.size());
            for (char c : s) out.push_back(in.newString(std::string(1, c)));
        } else {
            size_t from = 0;
            for (;;) {
                size_t p = findText(s, d, from);
                in.checkArrayLength(out.size() + 1);
                Budget::spendElements(2);
                // The piece after the last separator is pushed before the loop ends, so "a,b,"
                // gives "a", "b" and "", and an empty text gives one empty piece.
                out.push_back(in.newString(s.substr(from, p == std::string::npos ? std::string::npos : p - from)));
                if (p == std::string::npos) break;
                from = p + d.size();
            }
        }
        return in.newArray(std::move(out));
    }
    if (name == "toUpperCase" || name == "toLowerCase") {
        Budget::spendScanned(s.size());
        std::string out = s;
        bool up = name == "toUpperCase";
        for (char& c : out) {
            // Only ASCII letters change, whatever the locale; other bytes, including those of
            // multi-byte characters, pass through.
            if (up && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (!up && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        }
        return in.newString(std::move(out));
    }
    return {};
}

Value mapMethod(Interp& in, const Value& recv, const std::string& name, std::vector<Value>& args) {
    auto* m = recv.as<MapObj>();
    if (name == "get") return m->get(arg(args, 0));
    if (name == "set") {
        // Charged for a key and a value on each call, before the write and whether or not the key
        // already exists.
        in.charge(2 * sizeof(Value));
        m->set(arg(args, 0), arg(args, 1));
        return {};
    }
    if (name == "exists") return Value::boolean(m->exists(arg(args, 0)));
    if (name == "remove") return Value::boolean(m->remove(arg(args, 0)));
    if (name == "keys" || name == "iterator") {
        Budget::spendElements(m->size());
        // iterator walks the values, not the keys; one iterator class serves both lists.
        return Value::ref(VK::Iterator, in.track<ValuesIterator>(name == "keys" ? m->keys() : m->values()));
    }
    return {};
}

// These tables decide which names member() offers. A method added to a chain above but not here
// cannot be reached by member access; one listed only here would become a function that returns a
// default Value.
const char* const ARRAY_METHODS[] = {"push", "pop", "shift", "unshift", "insert", "remove", "indexOf",
                                     "join", "slice", "concat", "reverse", "copy", "iterator"};
const char* const STRING_METHODS[] = {"charAt", "charCodeAt", "indexOf", "lastIndexOf", "substr",
                                      "substring", "split", "toUpperCase", "toLowerCase"};
const char* const MAP_METHODS[] = {"get", "set", "exists", "remove", "keys", "iterator"};
const char* const ITERATOR_METHODS[] = {"hasNext", "next"};

template <size_t N>
bool listed(const char* const (&names)[N], const std::string& name) {
    for (auto* n : names)
        if (name == n) return true;
    return false;
}

// Made without Interp::track(), as no interpreter is at hand when the shared Math and Std tables
// are built.
Value native(NativeFunction::Fn f) { return Value::ref(VK::Function, std::make_shared<NativeFunction>(std::move(f))); }

Value unary(double (*f)(double)) {
    return native([f](Interp&, const Value&, std::vector<Value>& a) { return Value::number(f(num(a, 0))); });
}

Value toIntValue(double f) { return Value::integer(floatToInt(f)); }

// Reads a whole number from the start of a text and ignores what follows: " -12px" gives -12. A
// value that is not text, or a text with no digits, yields a default Value rather than 0.
Value parseIntText(const Value& v) {
    if (!v.isString()) return {};
    const std::string& s = v.stringValue();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    // Unsigned, so long inputs wrap modulo 2^32 instead of overflowing a signed integer:
    // "0xFFFFFFFF" comes out as -1.
    uint32_t n = 0;
    size_t digits = 0;
    // Two more bytes must exist before the prefix is taken. "0x" alone passes this test but leaves
    // digits at 0 and so counts as no number.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        for (; i < s.size(); ++i, ++digits) {
            char c = s[i];
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) break;
            n = n * 16u + static_cast<uint32_t>(d);
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) n = n * 10u + static_cast<uint32_t>(s[i] - '0');
    }
    Budget::spendScanned(i);
    if (!digits) return {};
    // Negated while still unsigned, so "-2147483648" reaches the lowest int32 without signed
    // overflow.
    if (neg) n = 0u - n;
    return Value::integer(static_cast<int32_t>(n));
}

}  // namespace

// The receiver passed by the caller is ignored in favour of the one stored at member access, so a
// method kept in a variable still acts on its original object.
Value BoundMethod::call(Interp& in, const Value&, std::vector<Value>& args) {
    return Builtins::callMethod(in, _receiver, _name, args);
}

// Reports the heap object this method keeps a reference to; a receiver that is not a reference
// adds nothing.
void BoundMethod::children(std::vector<HeapObject*>& out) const {
    if (_receiver.isRef()) out.push_back(_receiver.object());
}

void ValuesIterator::children(std::vector<HeapObject*>& out) const {
    for (auto& v : _values)
        if (v.isRef()) out.push_back(v.object());
}

bool ArrayIterator::hasNext() {
    // Compared with the current size on each call, so elements pushed during a loop are visited
    // and a shrinking array ends it early.
    return _array.kind() == VK::Array && _i < _array.as<Array>()->items.size();
}

Value ArrayIterator::next() {
    // Past the end, next() yields a default Value and leaves the position alone.
    if (!hasNext()) return {};
    return _array.as<Array>()->items[_i++];
}

void ArrayIterator::children(std::vector<HeapObject*>& out) const {
    if (_array.isRef()) out.push_back(_array.object());
}

bool Builtins::hasMethod(Value::Kind kind, const std::string& name) {
    switch (kind) {
        case VK::Array: return listed(ARRAY_METHODS, name);
        case VK::String: return listed(STRING_METHODS, name);
        case VK::Map: return listed(MAP_METHODS, name);
        case VK::Iterator: return listed(ITERATOR_METHODS, name);
        default: return false;
    }
}

// An unknown name or a kind without methods yields a default Value, not an error; callers wanting
// to tell the difference ask hasMethod() first.
Value Builtins::callMethod(Interp& in, const Value& recv, const std::string& name, std::vector<Value>& args) {
    switch (recv.kind()) {
        case VK::Array: return arrayMethod(in, recv, name, args);
        case VK::String: return stringMethod(in, recv, name, args);
        case VK::Map: return mapMethod(in, recv, name, args);
        case VK::Iterator: {
            auto* it = recv.as<Iterator>();
            if (name == "hasNext") return Value::boolean(it->hasNext());
            if (name == "next") return it->next();
            return {};
        }
        default: return {};
    }
}

Value Builtins::member(Interp& in, const Value& recv, const std::string& name) {
    // length is a plain value, not a method, and is answered for arrays and strings only. Other
    // kinds fall through to the tables, which do not list it.
    if (name == "length") {
        if (recv.kind() == VK::Array) return Value::integer(static_cast<int32_t>(recv.as<Array>()->items.size()));
        if (recv.kind() == VK::String) return Value::integer(static_cast<int32_t>(recv.stringValue().size()));
    }
    // Binding stores the receiver with the name, and each access creates a new tracked object,
    // even for the same method.
    if (hasMethod(recv.kind(), name)) return Value::ref(VK::Function, in.track<BoundMethod>(recv, name));
    return {};
}

// Built on the first call and then shared by later callers, so a change to its statics would be
// seen by all of them.
const Value& Builtins::math() {
    static const Value value = [] {
        auto c = std::make_shared<ClassObj>("Math");
        auto& s = c->statics;
        s["PI"] = Value::number(M_PI);
        s["NaN"] = Value::number(std::numeric_limits<double>::quiet_NaN());
        s["POSITIVE_INFINITY"] = Value::number(std::numeric_limits<double>::infinity());
        s["NEGATIVE_INFINITY"] = Value::number(-std::numeric_limits<double>::infinity());
        s["abs"] = unary([](double x) { return std::fabs(x); });
        s["sqrt"] = unary([](double x) { return std::sqrt(x); });
        s["exp"] = unary([](double x) { return std::exp(x); });
        s["log"] = unary([](double x) { return std::log(x); });
        s["sin"] = unary([](double x) { return std::sin(x); });
        s["cos"] = unary([](double x) { return std::cos(x); });
        s["tan"] = unary([](double x) { return std::tan(x); });
        s["asin"] = unary([](double x) { return std::asin(x); });
        s["acos"] = unary([](double x) { return std::acos(x); });
        s["atan"] = unary([](double x) { return std::atan(x); });
        s["ffloor"] = unary([](double x) { return std::floor(x); });
        s["fceil"] = unary([](double x) { return std::ceil(x); });
        // Halves go up, towards positive infinity: -2.5 gives -2, where std::round would give -3.
        // The integer round below follows the same rule.
        s["fround"] = unary([](double x) { return std::floor(x + 0.5); });
        s["pow"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            return Value::number(std::pow(num(a, 0), num(a, 1)));
        });
        s["atan2"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            return Value::number(std::atan2(num(a, 0), num(a, 1)));
        });
        s["min"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            double x = num(a, 0), y = num(a, 1);
            // Comparisons with NaN are false, so without this test min(NaN, 1) would return 1
            // while min(1, NaN) returned NaN.
            if (std::isnan(x) || std::isnan(y)) return Value::number(std::numeric_limits<double>::quiet_NaN());
            return Value::number(x < y ? x : y);
        });
        s["max"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            double x = num(a, 0), y = num(a, 1);
            if (std::isnan(x) || std::isnan(y)) return Value::number(std::numeric_limits<double>::quiet_NaN());
            return Value::number(x > y ? x : y);
        });
        // floor, ceil and round return integers through floatToInt(), while ffloor, fceil and
        // fround keep the double and its full range.
        s["floor"] = native([](Interp&, const Value&, std::vector<Value>& a) { return toIntValue(std::floor(num(a, 0))); });
        s["ceil"] = native([](Interp&, const Value&, std::vector<Value>& a) { return toIntValue(std::ceil(num(a, 0))); });
        s["round"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            return toIntValue(std::floor(num(a, 0) + 0.5));
        });
        s["random"] = native([](Interp&, const Value&, std::vector<Value>&) {
            return Value::number(Builtins::random());
        });
        s["isNaN"] = native([](Interp&, const Value&, std::vector<Value>& a) { return Value::boolean(std::isnan(num(a, 0))); });
        s["isFinite"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            return Value::boolean(std::isfinite(num(a, 0)));
        });
        return Value::ref(VK::Class, c);
    }();
    return value;
}

// Built once on first use and shared, like math().
const Value& Builtins::standard() {
    static const Value value = [] {
        auto c = std::make_shared<ClassObj>("Std");
        auto& s = c->statics;
        s["string"] = native([](Interp& in, const Value&, std::vector<Value>& a) { return in.newString(arg(a, 0).toString()); });
        s["int"] = native([](Interp&, const Value&, std::vector<Value>& a) { return toIntValue(num(a, 0)); });
        s["parseInt"] = native([](Interp&, const Value&, std::vector<Value>& a) { return parseIntText(arg(a, 0)); });
        s["parseFloat"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            Value v = arg(a, 0);
            bool found = false;
            double f = v.isString() ? leadingFloat(v.stringValue(), &found) : 0;
            // found separates a text that really holds 0 from one with no leading number; the
            // latter, like a value that is not text, gives NaN.
            return Value::number(found ? f : std::numeric_limits<double>::quiet_NaN());
        });
        // No value is an instance of a class: programs can create none.
        s["is"] = native([](Interp&, const Value&, std::vector<Value>&) { return Value::boolean(false); });
        s["instance"] = native([](Interp&, const Value&, std::vector<Value>&) { return Value(); });
        s["random"] = native([](Interp&, const Value&, std::vector<Value>& a) {
            int32_t n = arg(a, 0).toInt();
            // Returns early for zero and negative bounds, which also keeps the remainder below
            // from dividing by zero. Otherwise the result lies in 0..n-1: a draw of 13 with n = 6
            // gives 1.
            if (n <= 0) return Value::integer(0);
            return Value::integer(static_cast<int32_t>(rng()() % static_cast<uint32_t>(n)));
        });
        return Value::ref(VK::Class, c);
    }();
    return value;
}

Value Builtins::trace() {
    return native([](Interp& in, const Value&, std::vector<Value>& args) {
        // Asked first, so a refused line costs no formatting.
        if (!in.takeTraceLine()) return Value();
        Value first = arg(args, 0);
        Value pos = in.posInfos();
        // The line reads file:line: value. Both lookups are dereferenced directly, so posInfos()
        // must supply fileName and lineNumber.
        std::string line = pos.as<AnonObject>()->find("fileName")->toString() + ":" +
                           pos.as<AnonObject>()->find("lineNumber")->toString() + ": " + first.toString();
        if (args.size() > 1) {
            // Further arguments are gathered into one array, so they print in array form after a
            // space.
            std::vector<Value> rest(args.begin() + 1, args.end());
            line += ' ';
            line += in.newArray(std::move(rest)).toString();
        }
        if (line.size() > in.limits.maxTraceLength) {
            // The dots come on top of the limit: with a limit of 10, a 12-byte line is cut to 10
            // and logged as 13.
            line.resize(in.limits.maxTraceLength);
            line += "...";
        }
        LOG(line);
        return Value();
    });
}

// Restarts the shared generator, so the same seed repeats the same draws for Math.random and
// Std.random together.
void Builtins::seedRandom(uint32_t seed) { rng().seed(seed); }

// Divides a 32-bit draw by 2^32, giving 0 or more but always less than 1; a draw of 2147483648
// gives 0.5.
double Builtins::random() { return static_cast<double>(rng()()) / 4294967296.0; }

}  // namespace expr
