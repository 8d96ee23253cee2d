#pragma once
// Turns values and graphs of serializable objects into a compact byte string and
// back. Its byte format is the wire protocol between players, so every encoding
// here is fixed: compact ints (one byte for 0..127, else 0x80 and four bytes
// little-endian), little-endian fixed widths, binary32 floats, two-byte
// big-endian class identifiers.
//
// Input is untrusted: a byte missing at the end of the input reads as 0 (so a
// truncated message reads as zeros and nulls), but every count or length read
// is checked against the bytes that remain and nesting is limited, so no input
// makes the reader allocate or loop without bound. Failures raise SerialError.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "serial/ClassRegistry.h"
#include "serial/OutsideBounds.h"
#include "serial/PropTypeDesc.h"
#include "serial/RefTable.h"
#include "serial/SerialError.h"
#include "serial/Serializable.h"
#include "serial/StructSerializable.h"
#include "serial/Value.h"
#include "util/Numbers.h"

namespace serial {

class Convert;

class Serializer {
public:
    // Process-wide object-id counters.
    static int32_t UID;
    static int32_t SEQ;
    static constexpr int SEQ_BITS = 8;
    static constexpr int32_t SEQ_MASK = 0xFFFFFF;
    // Deepest nesting of objects, dynamic values and descriptors a reader accepts.
    static constexpr int MAX_DEPTH = 100;

    // Counts one level of nesting while it lives; raises past MAX_DEPTH.
    class Nesting {
    public:
        explicit Nesting(Serializer& s) : _s(s) { _s.enter(); }
        ~Nesting() { _s.leave(); }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Serializer& _s;
    };

    static int32_t allocUID();
    static void resetCounters();
    static int32_t hash(std::string_view name) { return ClassRegistry::hash(name); }

    // The first serializer built on a registry fixes its class identifiers.
    explicit Serializer(ClassRegistry& registry = ClassRegistry::global());
    ClassRegistry& registry() const { return *_registry; }
    bool isClassFinal(int index) const { return _registry->isClassFinal(index); }

    // ---- passes
    void begin();
    Bytes end();
    // Reads from bytes, which the caller keeps alive while reading.
    void setInput(std::span<const uint8_t> bytes, int32_t pos);
    void setInput(Bytes&& bytes, int32_t pos) = delete;
    void skip(int32_t n);
    int32_t inPos() const { return _inPos; }
    std::span<const uint8_t> input() const { return _input; }
    // Bytes written so far in this pass.
    const Bytes& output() const { return _out; }

    // ---- values
    void addByte(int32_t v) { _out.push_back(static_cast<uint8_t>(v)); }
    int32_t getByte() {
        if (_inPos >= 0 && static_cast<size_t>(_inPos) < _input.size()) {
            const int32_t b = _input[static_cast<size_t>(_inPos)];
            _inPos = util::wrapAdd(_inPos, 1);
            return b;
        }
        skip(1);  // past the end: reads 0, and the position still moves on
        return 0;
    }
    void addBool(bool v) { _out.push_back(v ? 1 : 0); }
    bool getBool() { return getByte() != 0; }
    void addInt(int32_t v) {
        if (static_cast<uint32_t>(v) <= 127) [[likely]]
            return _out.push_back(static_cast<uint8_t>(v));
        addWideInt(v);
    }
    int32_t getInt() {
        const int32_t b = getByte();
        return b != 0x80 ? b : getInt32();
    }
    void addInt32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        const size_t n = _out.size();
        _out.resize(n + 4);
        uint8_t* p = _out.data() + n;
        p[0] = static_cast<uint8_t>(u);
        p[1] = static_cast<uint8_t>(u >> 8);
        p[2] = static_cast<uint8_t>(u >> 16);
        p[3] = static_cast<uint8_t>(u >> 24);
    }
    int32_t getInt32() {
        // Whole inside the input: one read. Else byte by byte, the missing ones 0.
        if (_inPos >= 0 && static_cast<int64_t>(_inPos) + 4 <= static_cast<int64_t>(_input.size())) {
            const uint8_t* p = _input.data() + _inPos;
            _inPos += 4;
            return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                        static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        }
        return getInt32Edge();
    }
    void addInt64(int64_t v);
    int64_t getInt64();
    void addFloat(double v);
    double getFloat();
    void addDouble(double v);
    double getDouble();
    void addString(const Text& s);
    Text getString();
    void addBytes(const std::optional<Bytes>& b);
    void addBytesSpan(std::span<const uint8_t> b);
    std::optional<Bytes> getBytes();
    void addBytesSub(const Bytes* b, int32_t pos, int32_t len);
    void addCLID(int32_t id);
    int32_t getCLID();

    template <typename T, typename F>
    void addArray(const std::optional<std::vector<T>>& a, F f) {
        if (!a) return addByte(0);
        addArray(*a, f);
    }
    template <typename T, typename F>
    void addArray(const std::vector<T>& a, F f) {
        addInt(static_cast<int32_t>(a.size()) + 1);
        // Room for the common case, a compact int or a float per element.
        _out.reserve(_out.size() + 5 * a.size());
        for (const T& x : a) f(x);
    }
    // f reads and returns one element.
    template <typename F>
    auto getArray(F f) -> std::optional<std::vector<decltype(f())>> {
        int32_t n = getInt();
        if (n == 0) return std::nullopt;
        std::vector<decltype(f())> out;
        if (n < 1) return out;
        checkCount(n - 1);
        out.reserve(static_cast<size_t>(n - 1));
        for (int32_t i = 0; i < n - 1; ++i) out.push_back(f());
        return out;
    }
    template <typename T, typename F>
    void addVector(const std::optional<std::vector<T>>& v, F f) { addArray(v, f); }
    template <typename F>
    auto getVector(F f) { return getArray(f); }
    // Keys in the map's own order: fk(key), then fv(value).
    template <typename M, typename FK, typename FV>
    void addMap(const M* m, FK fk, FV fv) {
        if (!m) return addByte(0);
        addInt(static_cast<int32_t>(m->size()) + 1);
        for (const auto& [k, v] : *m) {
            fk(k);
            fv(v);
        }
    }

    void addDynamic(const Value& v);
    Value getDynamic();

    // ---- references
    void addKnownRef(const SerializablePtr& obj);
    SerializablePtr getKnownRef(int classIndex) { return getRef(classIndex); }
    template <typename T>
    std::shared_ptr<T> getKnownRef() { return expect<T>(getRef(T::clid_)); }
    SerializablePtr getRef(int classIndex);
    void addAnyRef(const SerializablePtr& obj);
    SerializablePtr getAnyRef();
    void addObjRef(const SerializablePtr& obj) { addInt(obj ? obj->uid_ : 0); }
    int32_t getObjRef() { return getInt(); }
    void addStruct(const StructPtr& value);
    StructPtr getStruct();

    // One whole writing pass of obj; refs stay until the next pass starts.
    Bytes serialize(const SerializablePtr& obj);
    // As serialize, with the bytes left in the serializer's own buffer rather
    // than copied out: for bytes used at once. Valid until the next pass.
    std::span<const uint8_t> serializeInPlace(const SerializablePtr& obj);
    // Reads one object of the class at classIndex (or a subclass, for classes
    // with identifiers). An empty input or a leading 0 gives null.
    SerializablePtr unserialize(std::span<const uint8_t> bytes, int classIndex, int32_t startPos = 0);
    // As unserialize, with the bytes the serializer's while it reads: a byte
    // string that runs to the end of the input (an envelope's payload) takes
    // the buffer itself instead of a copy.
    SerializablePtr unserialize(Bytes&& bytes, int classIndex, int32_t startPos = 0);
    // As unserialize, and raises unless the object read is a T (or null).
    template <typename T>
    std::shared_ptr<T> unserializeAs(std::span<const uint8_t> bytes, int32_t startPos = 0) {
        return expect<T>(unserialize(bytes, T::clid_, startPos));
    }
    template <typename T>
    std::shared_ptr<T> unserializeAs(Bytes&& bytes, int32_t startPos = 0) {
        return expect<T>(unserialize(std::move(bytes), T::clid_, startPos));
    }
    // As unserializeAs for obj's own class, read into obj (made with Blank by
    // the caller) instead of a new object: for a message read and dropped at
    // once. False when the bytes hold null. Any other class raises, a subclass
    // included (obj could not hold it). obj is not shared, so a reference
    // inside it back to its own id is not resolved to obj. Not for saved data
    // (newObjects, converting).
    bool unserializeInto(std::span<const uint8_t> bytes, Serializable& obj, int32_t startPos = 0);

    // Gives obj a fresh id, once per object while remapping is on.
    void remap(const SerializablePtr& obj);
    bool get_remapIds() const { return _remapObjs != nullptr; }
    void set_remapIds(bool on);
    // Former ids of the objects remapped in this pass.
    const std::map<SerializablePtr, int32_t>* remapObjs() const { return _remapObjs.get(); }

    // ---- saved data
    void beginSave();
    Bytes endSave(int32_t savePosition = 0);
    void beginLoad(std::span<const uint8_t> bytes, int32_t position = 0);
    void endLoad();
    Value readValue(const TypeDesc& t);
    void writeValue(const Value& v, const TypeDesc& t);
    Value convertValue(const Value& v, const TypeDesc& from, const TypeDesc& to);
    static bool isNullable(const TypeDesc& t);
    void convertRef(const SerializablePtr& obj, const Convert& plan);

    // When set, every object created while reading is appended to it.
    std::vector<SerializablePtr>* newObjects = nullptr;
    // Classes of which an object was written, by class index.
    std::vector<bool> usedClasses;

    bool converting() const { return _convert != nullptr; }
    bool reindexing() const { return _mapIndexes != nullptr; }

private:
    int32_t byteAt(int64_t p) const {
        return p >= 0 && p < static_cast<int64_t>(_input.size()) ? _input[static_cast<size_t>(p)] : 0;
    }
    int64_t remaining() const;
    int32_t getInt32Edge();
    void addWideInt(int32_t v);
    // Ends a writing pass: the bytes written, in a buffer of their own, while
    // the pass's buffer keeps its capacity for the next pass.
    Bytes takeOutput();
    // A length-prefixed run of input (the length is stored plus one; 0 is none).
    std::optional<std::span<const uint8_t>> getCounted();
    // Raises OutsideBounds when n items cannot fit in what remains of the input.
    void checkCount(int64_t n) const;
    void enter() {
        if (_depth >= MAX_DEPTH) throw SerialError("Nesting too deep");
        ++_depth;
    }
    void leave() { --_depth; }
    void markUsed(int index);
    SerializablePtr readObject(int classIndex, int32_t id);
    // Starts a reading pass over bytes from startPos, with no references known.
    void startReading(std::span<const uint8_t> bytes, int32_t startPos);
    // The class of a reference being read as classIndex: that class, or for
    // a class with identifiers the one its identifier (read here) names.
    int getRefClass(int classIndex);
    void writeRefHead(const SerializablePtr& obj, bool anyRef);
    Value readDynamic();
    Value readObjValue(const PropTypeDesc& t);
    void writeObjValue(const Value& v, const PropTypeDesc& t);
    template <typename T>
    static std::shared_ptr<T> expect(const SerializablePtr& o) {
        if (!o) return nullptr;
        // Nearly always the very class asked for: no search of the hierarchy.
        const Serializable& obj = *o;
        if (typeid(obj) == typeid(T)) return std::static_pointer_cast<T>(o);
        auto t = std::dynamic_pointer_cast<T>(o);
        if (!t) throw SerialError("Unexpected class " + o->toString());
        return t;
    }

    ClassRegistry* _registry;
    RefTable _refs;
    // The input while unserialize(Bytes&&) reads it; empty once a byte string
    // took it over.
    Bytes _ownedInput;
    std::unique_ptr<std::map<SerializablePtr, int32_t>> _remapObjs;
    Bytes _out;
    std::span<const uint8_t> _input;
    int32_t _inPos = 0;
    std::shared_ptr<std::vector<std::shared_ptr<Convert>>> _convert;
    std::shared_ptr<std::vector<int32_t>> _mapIndexes;
    std::vector<StructPtr> _knownStructs;
    int _depth = 0;
};

}  // namespace serial
