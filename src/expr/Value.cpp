/*
 * Implements the runtime values of the language together with what they lean on: error texts, the
 * step budget, heap objects and their release, conversions and comparison. A Value holds a null,
 * bool, int or float directly and refers to a shared heap object for the rest. Conversions and
 * text comparison charge the thread's current Budget, which throws once its maximum is passed.
 * Containers hand their contents to one release queue when cleared, so deep structures are freed
 * in a loop instead of by recursion. Maps rely on the same conversions to turn a Value into a key.
 */
#include "expr/Value.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "expr/Error.h"
#include "expr/Exception.h"
#include "expr/Heap.h"
#include "util/Numbers.h"

namespace expr {

// ---- errors -----------------------------------------------------------------

const char* Error::name() const {
    // Indexed by the error kind, so the entries must stay in the order of the kinds.
    static const char* names[] = {"EInvalidChar", "EUnexpected", "EUnterminatedString", "EUnterminatedComment",
                                  "EInvalidPreprocessor", "EUnknownVariable", "EInvalidIterator", "EInvalidOp",
                                  "EInvalidAccess", "ECustom"};
    return names[index()];
}

// Gives the bare name, or the name with its argument: an invalid character with code 64 reads
// "EInvalidChar(64)", other kinds show their text.
std::string Error::toString() const {
    if (!hasArgument()) return name();
    if (kind == Kind::EInvalidChar) return std::string(name()) + "(" + std::to_string(code) + ")";
    return std::string(name()) + "(" + text + ")";
}

Exception::Exception(Value v, bool limit) : _value(std::move(v)), _limit(limit) {}

// Built on first use and then kept, so later calls return the same string even if the value's
// contents have changed since. With the budget paused, describing a step-limit failure cannot run
// into the limit again.
const std::string& Exception::text() const {
    if (!_hasText) {
        Budget::Pause free;  // the text is for the host, not work of the program
        const Error* e = _value.errorValue();
        _text = e ? e->toString() : _value.toString();
        _hasText = true;
    }
    return _text;
}

// ---- budget ---------------------------------------------------------------------

namespace {
thread_local Budget* currentBudget = nullptr;
}

// Budgets nest as a chain: the new one becomes current and remembers the one before. They must end
// in reverse order of creation, since the destructor simply puts the remembered one back. While an
// inner budget is current, steps are charged to it and not to the outer one.
Budget::Budget(uint64_t& used, uint64_t max) : _used(used), _max(max), _previous(currentBudget) {
    currentBudget = this;
}

Budget::~Budget() { currentBudget = _previous; }

// Steps are added before the check, so an exceeded budget stays exceeded and the next non-zero
// charge throws too. With a maximum of 100 and 98 used, spending 2 passes and spending 1 more
// throws. Without a current budget nothing is counted.
void Budget::spend(uint64_t steps) {
    Budget* b = currentBudget;
    if (!b || steps == 0) return;
    b->_used += steps;
    if (b->_used > b->_max) throw Exception::limit("Step limit exceeded");
}

// Having no budget reads as the largest possible count. The comparison comes before the
// subtraction because the used count can be past the maximum, where the unsigned difference would
// wrap to a huge number.
uint64_t Budget::remaining() {
    Budget* b = currentBudget;
    if (!b) return std::numeric_limits<uint64_t>::max();
    return b->_used >= b->_max ? 0 : b->_max - b->_used;
}

// Takes the current budget away for the lifetime of this object, so charges in that scope are
// dropped; the destructor brings it back, also when an exception leaves the scope.
Budget::Pause::Pause() : _saved(currentBudget) { currentBudget = nullptr; }

Budget::Pause::~Pause() { currentBudget = _saved; }

// ---- heap objects -------------------------------------------------------------

namespace {
// Serials grow by one per object and give heap objects an identity that does not depend on their
// address. Object-keyed maps use them as keys, and comparison uses them for order.
uint64_t nextSerial = 1;
// Set once the release queue itself is gone (at exit); later objects release recursively.
bool heapReleaseQueueGone = false;
struct HeapReleaseQueue {
    std::vector<std::shared_ptr<HeapObject>> items;
    bool draining = false;
    ~HeapReleaseQueue() { heapReleaseQueueGone = true; }
};
HeapReleaseQueue& heapReleaseQueue() {
    static HeapReleaseQueue q;
    return q;
}

// Frees queued objects one by one. An object's destructor may call release again; that nested call
// finds draining set, leaves its items in the queue and returns, so the native stack stays flat
// however long a chain of objects is. The reference is moved out and popped before it dies,
// because its destructor may push to the same vector.
void drain() {
    HeapReleaseQueue& q = heapReleaseQueue();
    if (q.draining) return;
    q.draining = true;
    while (!q.items.empty()) {
        // Destroying this reference may queue more; the loop picks them up.
        std::shared_ptr<HeapObject> last = std::move(q.items.back());
        q.items.pop_back();
    }
    q.draining = false;
}

// The queue takes its own reference before v is reset, so the object outlives this call and, if
// nobody else holds it, dies inside drain.
void queue(Value& v) {
    if (v.isRef() && v.shared()) heapReleaseQueue().items.push_back(v.shared());
    v = Value();
}
}  // namespace

HeapObject::HeapObject() : serial(nextSerial++) {}

// The three overloads empty what they are given and then drain. Once the queue has been destroyed
// they drop the references directly.
void HeapObject::release(std::vector<std::shared_ptr<HeapObject>>& refs) {
    if (heapReleaseQueueGone) {
        refs.clear();
        return;
    }
    for (auto& r : refs)
        if (r) heapReleaseQueue().items.push_back(std::move(r));
    refs.clear();
    drain();
}

void HeapObject::release(std::vector<Value>& values) {
    if (heapReleaseQueueGone) {
        values.clear();
        return;
    }
    for (auto& v : values) queue(v);
    values.clear();
    drain();
}

void HeapObject::release(Value& v) {
    if (heapReleaseQueueGone) {
        v = Value();
        return;
    }
    queue(v);
    drain();
}

namespace {
// Reports plain pointers that own nothing; values stored inline, such as ints, are left out.
void addChild(std::vector<HeapObject*>& out, const Value& v) {
    if (v.isRef() && v.object()) out.push_back(v.object());
}
}  // namespace

void Array::children(std::vector<HeapObject*>& out) const {
    for (auto& v : items) addChild(out, v);
}

AnonObject::~AnonObject() { clear(); }

void AnonObject::children(std::vector<HeapObject*>& out) const {
    for (auto& f : fields) addChild(out, f.second);
}

// The values are moved out and the fields emptied before anything is released, so destructors that
// run during the release find this object already empty.
void AnonObject::clear() {
    std::vector<Value> vals;
    vals.reserve(fields.size());
    for (auto& f : fields) vals.push_back(std::move(f.second));
    fields.clear();
    release(vals);
}

const Value* AnonObject::find(const std::string& name) const {
    for (auto& f : fields)
        if (f.first == name) return &f.second;
    return nullptr;
}

// An existing field keeps its position and gets the new value; a new name goes to the end. Lookup
// is a linear scan, and this check keeps names unique.
void AnonObject::set(const std::string& name, Value v) {
    for (auto& f : fields)
        if (f.first == name) {
            f.second = std::move(v);
            return;
        }
    fields.emplace_back(name, std::move(v));
}

MapObj::~MapObj() { clear(); }

void MapObj::children(std::vector<HeapObject*>& out) const {
    for (auto& e : entries) {
        addChild(out, e.first);
        addChild(out, e.second);
    }
}

void MapObj::clear() {
    std::vector<Value> vals;
    vals.reserve(entries.size() * 2);
    for (auto& e : entries) {
        vals.push_back(std::move(e.first));
        vals.push_back(std::move(e.second));
    }
    entries.clear();
    index.clear();
    release(vals);
}

// Reduces a value to the form the index hashes, according to the map's key kind. An int map
// therefore treats "12px" and 12 as the same key, and null as 0. Returns false for values that
// cannot be a key of this kind: get then yields null, set does nothing, exists and remove report
// false.
bool MapObj::keyOf(const Value& v, Key& out) const {
    switch (keyKind) {
        case KeyKind::Int: out.n = v.toInt(); return true;
        case KeyKind::Text: out.s = v.toString(); return true;
        case KeyKind::Enum:
            if (!v.errorValue()) return false;
            out.s = v.errorValue()->toString();
            // Charged here because an error's toString does not touch the budget, unlike the
            // conversions used for int and text keys.
            Budget::spendCopied(out.s.size());
            return true;
        case KeyKind::Object:
            if (!v.isRef() || !v.object()) return false;
            out.n = static_cast<int64_t>(v.object()->serial);
            return true;
    }
    return false;
}

Value MapObj::get(const Value& key) const {
    Key k;
    if (!keyOf(key, k)) return {};
    auto it = index.find(k);
    return it == index.end() ? Value() : entries[it->second].second;
}

// Overwriting keeps the key value stored first and its position; only the value changes.
void MapObj::set(const Value& key, Value v) {
    Key k;
    if (!keyOf(key, k)) return;
    auto it = index.find(k);
    if (it != index.end()) {
        entries[it->second].second = std::move(v);
        return;
    }
    // The index stores positions in entries, so the size before the append is the new entry's
    // slot.
    index.emplace(std::move(k), entries.size());
    entries.emplace_back(key, std::move(v));
}

bool MapObj::exists(const Value& key) const {
    Key k;
    return keyOf(key, k) && index.count(k) > 0;
}

bool MapObj::remove(const Value& key) {
    Key k;
    if (!keyOf(key, k)) return false;
    auto it = index.find(k);
    if (it == index.end()) return false;
    size_t pos = it->second;
    index.erase(it);
    // Fills the gap with the last entry so that no other positions shift. Removing a from [a, b,
    // c] leaves [c, b], and the index entry of c must change from 2 to 0. Removal can thus change
    // the iteration order.
    if (pos + 1 != entries.size()) {
        entries[pos] = std::move(entries.back());
        Key moved;
        keyOf(entries[pos].first, moved);
        index[moved] = pos;
    }
    entries.pop_back();
    return true;
}

std::vector<Value> MapObj::keys() const {
    std::vector<Value> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.first);
    return out;
}

std::vector<Value> MapObj::values() const {
    std::vector<Value> out;
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.second);
    return out;
}

void Cell::children(std::vector<HeapObject*>& out) const { addChild(out, r); }

// ---- values -------------------------------------------------------------------

Value Value::boolean(bool b) {
    Value v;
    v._kind = Kind::Bool;
    v._b = b;
    return v;
}

Value Value::integer(int32_t i) {
    Value v;
    v._kind = Kind::Int;
    v._i = i;
    return v;
}

// Whole numbers from -1 to 255 become ints and everything else stays a float: 255.0 gives the int
// 255, while 256.0 and 2.5 remain floats. NaN fails the range test and stays a float.
Value Value::number(double f) {
    if (f >= -1.0 && f <= 255.0 && f == std::floor(f)) return integer(static_cast<int32_t>(f));
    return real(f);
}

Value Value::real(double f) {
    Value v;
    v._kind = Kind::Float;
    v._f = f;
    return v;
}

Value Value::string(std::string s) { return ref(Kind::String, std::make_shared<Str>(std::move(s))); }

Value Value::error(const Error& e) { return ref(Kind::Enum, std::make_shared<ErrorObj>(e)); }

// A null pointer turns into a null value, so a reference kind is not created here without an
// object behind it.
Value Value::ref(Kind k, std::shared_ptr<HeapObject> obj) {
    if (!obj) return {};
    Value v;
    v._kind = k;
    v._ref = std::move(obj);
    return v;
}

const std::string& Value::stringValue() const { return as<Str>()->s; }

const Error* Value::errorValue() const {
    return _kind == Kind::Enum ? &as<ErrorObj>()->error : nullptr;
}

// Truncates toward zero, so -3.7 gives -3. NaN and results outside the 32-bit range give the
// smallest int; they must be caught first, since casting them would be undefined behaviour.
int32_t floatToInt(double f) {
    if (std::isnan(f)) return std::numeric_limits<int32_t>::min();
    double t = std::trunc(f);
    if (t < -2147483648.0 || t > 2147483647.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// Reads optional whitespace, a sign and decimal digits, and ignores the rest: " 42px" gives 42,
// "abc" gives 0. Unsigned arithmetic makes long numbers wrap modulo 2^32 without undefined
// behaviour, so "4294967297" gives 1.
int32_t leadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    uint32_t n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10u + static_cast<uint32_t>(s[i++] - '0');
    Budget::spendScanned(i);
    if (neg) n = 0u - n;
    return static_cast<int32_t>(n);
}

// Finds the longest numeric prefix by hand and leaves the conversion to from_chars. The sign is
// kept apart because from_chars rejects a leading plus. Without a digit, as in "-" or ".", the
// result is 0 and found is set to false.
double leadingFloat(std::string_view s, bool* found) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) {
        Budget::spendScanned(i);
        if (found) *found = false;
        return 0;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent counts only if a digit follows it, so i moves forward only then: "3e" and
        // "3e+" both read as 3, "2.5e3x" as 2500.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    Budget::spendScanned(i);
    double out = 0;
    auto r = std::from_chars(s.data() + start, s.data() + i, out);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large overflows to infinity, too small underflows to zero.
        bool hasExp = false;
        for (size_t k = start; k < i; ++k) hasExp |= (s[k] == 'e' || s[k] == 'E');
        bool negExp = hasExp && s.substr(start, i - start).find("e-") != std::string_view::npos;
        negExp = negExp || (hasExp && s.substr(start, i - start).find("E-") != std::string_view::npos);
        out = negExp ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (found) *found = true;
    return neg ? -out : out;
}

std::string floatText(double f) { return util::numberToText(f); }

namespace {

// Tested before an addition, not after, so the finished text can run past this many bytes by the
// last piece added and the closing brackets.
constexpr size_t TEXT_FORM_LIMIT = 1 << 20;
// Bounds nesting and also ends cycles: an array that contains itself prints as "[[[[[[...]]]]]]",
// six levels at depths 0 to 5.
constexpr int TEXT_FORM_DEPTH = 6;

// Builds the text form of a container, counting the elements it visits so
// that the run in progress pays for them and for the bytes made.
struct TextForm {
    std::string out;
    uint64_t visits = 0;
    // Taken once at the start. Nothing is charged while the text is built; visit compares the
    // running cost with this amount so that an unaffordable text stops early, and toString pays
    // the total at the end.
    uint64_t allowed = Budget::remaining();

    uint64_t steps() const {
        return visits + out.size() / Budget::COPIED_BYTES_PER_STEP;
    }
    void visit() {
        ++visits;
        if (steps() > allowed) throw Exception::limit("Step limit exceeded");
    }
    void append(const Value& v, int depth);
};

// Scalars and opaque kinds are written at once, at any depth; strings appear without quotes. Only
// arrays, maps and objects go on to the depth check and the recursion.
void TextForm::append(const Value& v, int depth) {
    if (out.size() > TEXT_FORM_LIMIT) return;
    switch (v.kind()) {
        case Value::Kind::Null: out += "null"; return;
        case Value::Kind::Bool: out += v.boolValue() ? "true" : "false"; return;
        case Value::Kind::Int: out += std::to_string(v.intValue()); return;
        case Value::Kind::Float: out += floatText(v.floatValue()); return;
        case Value::Kind::String: out += v.stringValue(); return;
        case Value::Kind::Enum: out += v.errorValue()->toString(); return;
        case Value::Kind::Function: out += "<function>"; return;
        case Value::Kind::Iterator: out += "<iterator>"; return;
        case Value::Kind::Class: out += v.as<ClassObj>()->name; return;
        default: break;
    }
    if (depth >= TEXT_FORM_DEPTH) {
        out += "...";
        return;
    }
    if (v.kind() == Value::Kind::Array) {
        out += "[";
        bool first = true;
        for (auto& x : v.as<Array>()->items) {
            if (out.size() > TEXT_FORM_LIMIT) break;
            visit();
            if (!first) out += ",";
            first = false;
            append(x, depth + 1);
        }
        out += "]";
    } else if (v.kind() == Value::Kind::Map) {
        out += "{";
        bool first = true;
        for (auto& e : v.as<MapObj>()->entryList()) {
            if (out.size() > TEXT_FORM_LIMIT) break;
            visit();
            if (!first) out += ", ";
            first = false;
            append(e.first, depth + 1);
            out += " => ";
            append(e.second, depth + 1);
        }
        out += "}";
    } else if (v.kind() == Value::Kind::Object) {
        out += "{";
        bool first = true;
        for (auto& f : v.as<AnonObject>()->fields) {
            if (out.size() > TEXT_FORM_LIMIT) break;
            visit();
            // The first field gets a space and later ones a comma, giving "{ a : 1, b : 2 }";
            // without fields the result is "{}".
            out += first ? " " : ", ";
            first = false;
            out += f.first + " : ";
            append(f.second, depth + 1);
        }
        out += first ? "}" : " }";
    }
}

}  // namespace

int32_t Value::toInt() const {
    switch (_kind) {
        case Kind::Null: return 0;
        case Kind::Bool: return _b ? 1 : 0;
        case Kind::Int: return _i;
        case Kind::Float: return floatToInt(_f);
        case Kind::String: return leadingInt(stringValue());
        default: return 0;
    }
}

double Value::toFloat() const {
    switch (_kind) {
        case Kind::Null: return 0;
        case Kind::Bool: return _b ? 1 : 0;
        case Kind::Int: return _i;
        case Kind::Float: return _f;
        case Kind::String: return leadingFloat(stringValue());
        default: return 0;
    }
}

// A string is returned whole and pays for its copy. Other kinds go through TextForm, whose length
// and depth limits apply to them.
std::string Value::toString() const {
    if (_kind == Kind::String) {
        Budget::spendCopied(stringValue().size());
        return stringValue();
    }
    TextForm form;
    form.append(*this, 0);
    Budget::spend(form.steps());
    return std::move(form.out);
}

namespace {
enum class Cls { Null, IntLike, Float, String, Object };
// Puts bools with ints, so that true compares equal to 1, and treats the reference kinds other
// than strings as objects.
Cls classOf(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return Cls::Null;
        case Value::Kind::Bool:
        case Value::Kind::Int: return Cls::IntLike;
        case Value::Kind::Float: return Cls::Float;
        case Value::Kind::String: return Cls::String;
        default: return Cls::Object;
    }
}

template <typename T>
bool order(Cmp op, const T& a, const T& b) {
    switch (op) {
        case Cmp::EQ: return a == b;
        case Cmp::NE: return a != b;
        case Cmp::LT: return a < b;
        case Cmp::LE: return a <= b;
        case Cmp::GT: return a > b;
        case Cmp::GE: return a >= b;
    }
    return false;
}

bool strings(Cmp op, const std::string& a, const std::string& b) {
    // Byte-wise, a proper prefix first.
    size_t common = std::min(a.size(), b.size());
    Budget::spendCopied(common);
    int c = std::memcmp(a.data(), b.data(), common);
    // A tie on the common part is settled by length: "ab" against "abc" compares two bytes, finds
    // them equal and yields -1, so "ab" sorts first.
    if (c == 0) c = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    return order(op, c, 0);
}
}  // namespace

// The tests run from special to general, and later ones rely on earlier ones having returned. Two
// int-like values compare as ints, mixed numbers as doubles. A string against an object compares
// with the object's text form.
bool compare(Cmp op, const Value& a, const Value& b) {
    Cls ca = classOf(a), cb = classOf(b);
    // Null equals only null. Two nulls also satisfy LE and GE, and a null against anything else
    // satisfies NE alone.
    if (ca == Cls::Null || cb == Cls::Null) {
        bool both = ca == cb;
        switch (op) {
            case Cmp::EQ: return both;
            case Cmp::NE: return !both;
            case Cmp::LE:
            case Cmp::GE: return both;
            default: return false;
        }
    }
    bool na = ca == Cls::IntLike || ca == Cls::Float;
    bool nb = cb == Cls::IntLike || cb == Cls::Float;
    if (ca == Cls::IntLike && cb == Cls::IntLike) return order(op, a.toInt(), b.toInt());
    if (na && nb) return order(op, a.toFloat(), b.toFloat());
    if (ca == Cls::String && cb == Cls::String) return strings(op, a.stringValue(), b.stringValue());
    if ((ca == Cls::String && nb) || (na && cb == Cls::String)) return false;
    if (ca == Cls::String || cb == Cls::String) return strings(op, a.toString(), b.toString());
    // Here one side is a number and the other an object, which are unequal and have no order.
    if (na || nb) return op == Cmp::NE;
    // Both objects: identity, ordered by their serials.
    return order(op, a.object()->serial, b.object()->serial);
}

// No general truthiness: besides true itself, only the numbers equal to 1 count, so 2, null and
// non-empty strings are all false.
bool isTrue(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Bool: return v.boolValue();
        case Value::Kind::Int: return v.intValue() == 1;
        case Value::Kind::Float: return v.floatValue() == 1.0;
        default: return false;
    }
}

}  // namespace expr
