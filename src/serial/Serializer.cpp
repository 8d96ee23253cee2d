/*
 * Turns graphs of objects into compact byte strings and back. Writing appends to _out, while
 * reading moves _inPos through _input. Within a pass, objects are remembered by id and structs by
 * position, so a repeat is written as that number alone; reader and writer must therefore enter
 * them in the same order. Saved data, framed by beginSave and endSave and read between beginLoad
 * and endLoad, also carries class names, indexes and schemas. Where a class's layout has changed
 * since, convertRef reads the stored fields as Values and re-encodes them for the class's own
 * unserialize.
 */
#include "serial/Serializer.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "serial/Convert.h"
#include "serial/Schema.h"
#include "util/Numbers.h"

namespace serial {

int32_t Serializer::UID = 0;
int32_t Serializer::SEQ = 0;

// SEQ fills the top eight bits and the running counter the rest: with SEQ 1 and the counter at 5,
// the id is 0x01000005.
int32_t Serializer::allocUID() {
    UID = util::wrapAdd(UID, 1);
    return static_cast<int32_t>((static_cast<uint32_t>(SEQ) << 24) | static_cast<uint32_t>(UID));
}

void Serializer::resetCounters() {
    UID = 0;
    SEQ = 0;
}

// The first serializer on a registry closes its class list, so classes must be registered before
// then.
Serializer::Serializer(ClassRegistry& registry) : _registry(&registry) { _registry->initClassIDS(); }

// ---------------------------------------------------------------- passes

void Serializer::begin() {
    // Forgetting the earlier objects makes the new byte string complete in itself: each object is
    // written out in full the first time it appears.
    _out.clear();
    _refs.clear();
    _knownStructs.clear();
}

Bytes Serializer::end() {
    Bytes bytes = takeOutput();
    _refs.clear();
    _knownStructs.clear();
    return bytes;
}

// Copies the bytes out so that _out keeps its storage for the next pass, up to 1 MiB. The
// reference tables are left alone, which is where this differs from end.
Bytes Serializer::takeOutput() {
    Bytes bytes(_out.begin(), _out.end());
    _out.clear();
    // A big save leaves no big buffer behind.
    if (_out.capacity() > (size_t{1} << 20)) _out.shrink_to_fit();
    return bytes;
}

// Only a view is kept, so the bytes must stay alive and unchanged while they are read.
void Serializer::setInput(std::span<const uint8_t> bytes, int32_t pos) {
    _input = bytes;
    _inPos = pos;
}

void Serializer::skip(int32_t n) { _inPos = util::wrapAdd(_inPos, n); }

// The position may be negative or past the end. A negative one is counted from 0 and one past the
// end leaves nothing.
int64_t Serializer::remaining() const {
    int64_t size = static_cast<int64_t>(_input.size());
    int64_t p = std::max<int64_t>(_inPos, 0);
    return p >= size ? 0 : size - p;
}

// Called on counts taken from the input before anything is reserved or looped over. A negative
// count passes here, and the loops that follow then run zero times.
void Serializer::checkCount(int64_t n) const {
    if (n > remaining()) throw OutsideBounds();
}

// ---------------------------------------------------------------- values

void Serializer::addWideInt(int32_t v) {
    _out.push_back(0x80);
    addInt32(v);
}

// Assembles the number lowest byte first, fetching each byte through byteAt: 01 02 00 00 gives
// 513.
int32_t Serializer::getInt32Edge() {
    int64_t p = _inPos;
    uint32_t u = static_cast<uint32_t>(byteAt(p)) | static_cast<uint32_t>(byteAt(p + 1)) << 8 |
                 static_cast<uint32_t>(byteAt(p + 2)) << 16 | static_cast<uint32_t>(byteAt(p + 3)) << 24;
    skip(4);
    return static_cast<int32_t>(u);
}

// The low half goes first, and getInt64 relies on that order.
void Serializer::addInt64(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    addInt32(static_cast<int32_t>(static_cast<uint32_t>(u)));
    addInt32(static_cast<int32_t>(static_cast<uint32_t>(u >> 32)));
}

int64_t Serializer::getInt64() {
    // Passing through uint32_t keeps a low half with its top bit set from spreading ones over the
    // high half.
    uint64_t lo = static_cast<uint32_t>(getInt32());
    uint64_t hi = static_cast<uint32_t>(getInt32());
    return static_cast<int64_t>(lo | hi << 32);
}

namespace {
// Nearest binary32, ties to even; beyond the largest float it is infinity.
float narrow(double v) {
    if (std::isnan(v)) return static_cast<float>(v);
    // The bound lies halfway between the largest float, 0x1.fffffep127, and 2^128, where rounding
    // ties to even goes up to infinity.
    if (std::fabs(v) >= 0x1.ffffffp127) return std::copysign(INFINITY, static_cast<float>(v));
    return static_cast<float>(v);
}
}  // namespace

// Values travel as 32-bit floats, so a double loses precision: 0.1 comes back as about
// 0.100000001. The bit pattern is sent as an integer, 0x3F800000 for 1.0.
void Serializer::addFloat(double v) {
    float f = narrow(v);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    addInt32(static_cast<int32_t>(u));
}

double Serializer::getFloat() {
    // remaining counts a negative position as 0, so checkCount alone would let one through.
    if (_inPos < 0) throw OutsideBounds();
    checkCount(4);
    uint32_t u = static_cast<uint32_t>(getInt32());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

void Serializer::addDouble(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    addInt64(static_cast<int64_t>(u));
}

double Serializer::getDouble() {
    if (_inPos < 0) throw OutsideBounds();
    checkCount(8);
    uint64_t u = static_cast<uint64_t>(getInt64());
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// The prefix is the byte length plus one, which frees 0 to mean null: "abc" is written as 4 and
// three bytes, an empty string as 1.
void Serializer::addString(const Text& s) {
    if (!s) return addByte(0);
    addInt(util::wrapAdd(static_cast<int32_t>(s->size()), 1));
    _out.insert(_out.end(), s->begin(), s->end());
}

// Shared by strings and byte strings. The result is a view into the input, so callers copy it or
// take over the buffer before the input goes away.
std::optional<std::span<const uint8_t>> Serializer::getCounted() {
    int32_t n = getInt();
    if (n == 0) return std::nullopt;
    // Widened first, because subtracting 1 from the lowest 32-bit value would overflow.
    int64_t len = static_cast<int64_t>(n) - 1;
    if (len < 0 || _inPos < 0 || len > remaining()) throw OutsideBounds();
    std::span<const uint8_t> bytes(_input.data() + _inPos, static_cast<size_t>(len));
    skip(static_cast<int32_t>(len));
    return bytes;
}

Text Serializer::getString() {
    auto bytes = getCounted();
    if (!bytes) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

void Serializer::addBytes(const std::optional<Bytes>& b) {
    if (!b) return addByte(0);
    addBytesSpan(std::span<const uint8_t>(*b));
}

void Serializer::addBytesSpan(std::span<const uint8_t> b) {
    addInt(util::wrapAdd(static_cast<int32_t>(b.size()), 1));
    _out.insert(_out.end(), b.begin(), b.end());
}

std::optional<Bytes> Serializer::getBytes() {
    auto bytes = getCounted();
    if (!bytes) return std::nullopt;
    const uint8_t* const owned = _ownedInput.data();
    // Holds only when the input is the buffer handed over to unserialize and these bytes run to
    // its very end, as with a payload that closes a message. In other cases the bytes are copied.
    if (owned && _input.data() == owned && _input.size() == _ownedInput.size() &&
        bytes->data() + bytes->size() == owned + _ownedInput.size()) {
        // The rest of the input: it becomes the result, moved to the front of
        // its buffer. Reading on sees the end of the input, as it would have.
        const auto offset = static_cast<std::ptrdiff_t>(bytes->data() - owned);
        Bytes tail = std::move(_ownedInput);
        tail.erase(tail.begin(), tail.begin() + offset);
        _input = std::span<const uint8_t>();
        return tail;
    }
    return Bytes(bytes->begin(), bytes->end());
}

void Serializer::addBytesSub(const Bytes* b, int32_t pos, int32_t len) {
    if (!b) return addByte(0);
    addInt(util::wrapAdd(len, 1));
    // The sum is taken in 64 bits, so a large pos and len cannot wrap round to a small value and
    // pass.
    if (pos < 0 || len < 0 || static_cast<int64_t>(pos) + len > static_cast<int64_t>(b->size())) throw OutsideBounds();
    _out.insert(_out.end(), b->begin() + pos, b->begin() + pos + len);
}

// Two bytes, high one first: 289 is written as 01 21. It carries both class identifiers and, for
// addAnyRef, plain class indexes.
void Serializer::addCLID(int32_t id) {
    _out.push_back(static_cast<uint8_t>((id >> 8) & 0xFF));
    _out.push_back(static_cast<uint8_t>(id & 0xFF));
}

int32_t Serializer::getCLID() {
    // Read in a statement of its own, since the operands of | may be evaluated in either order.
    int32_t hi = getByte();
    return hi << 8 | getByte();
}

// ---------------------------------------------------------------- dynamic values

void Serializer::addDynamic(const Value& v) {
    // A leading tag byte tells the reader the type. A record holding only a = true is written as
    // tag 5, count 1, the name "a" and tag 2. Doubles go through addFloat and so are narrowed to
    // 32 bits.
    Nesting guard(*this);
    if (v.isNull()) return addByte(0);
    if (auto b = v.get<bool>()) return addByte(*b ? 2 : 1);
    if (auto i = v.get<int32_t>()) {
        addByte(3);
        return addInt(*i);
    }
    if (auto d = v.get<double>()) {
        addByte(4);
        return addFloat(*d);
    }
    if (auto r = v.get<std::shared_ptr<Record>>()) {
        addByte(5);
        addInt(static_cast<int32_t>((*r)->size()));
        for (const auto& [name, value] : (*r)->fields()) {
            addString(name);
            addDynamic(value);
        }
        return;
    }
    if (auto s = v.get<std::string>()) {
        addByte(6);
        return addString(*s);
    }
    if (auto a = v.get<std::shared_ptr<Array>>()) {
        addByte(7);
        addInt(static_cast<int32_t>((*a)->size()));
        for (const Value& x : **a) addDynamic(x);
        return;
    }
    if (auto b = v.get<Bytes>()) {
        addByte(8);
        return addBytesSpan(std::span<const uint8_t>(*b));
    }
    // What is left has no tag; the kind is worked out only for the error text.
    std::string kind;
    if (v.is<int64_t>()) kind = "Int64";
    else if (v.is<std::shared_ptr<ValueMap>>()) kind = "Map";
    else if (v.is<TypeDesc>()) kind = "Enum PropTypeDesc";
    else kind = "Class " + v.toString();
    throw SerialError("Unsupported dynamic " + kind);
}

// Nested records and arrays come back through here rather than through readDynamic, so every level
// has its own nesting guard.
Value Serializer::getDynamic() {
    Nesting guard(*this);
    return readDynamic();
}

Value Serializer::readDynamic() {
    int32_t tag = getByte();
    switch (tag) {
    case 0: return Value();
    case 1: return Value(false);
    case 2: return Value(true);
    case 3: return Value(getInt());
    case 4: return Value(getFloat());
    case 5: {
        int32_t n = getInt();
        // Each field takes at least a name prefix and a tag.
        checkCount(static_cast<int64_t>(n) * 2);
        auto r = std::make_shared<Record>();
        for (int32_t i = 0; i < n; ++i) {
            Text name = getString();
            Value value = getDynamic();
            r->set(name ? *name : "null", std::move(value));
        }
        return Value(r);
    }
    case 6: {
        Text s = getString();
        return s ? Value(*s) : Value();
    }
    case 7: {
        int32_t n = getInt();
        // An element takes at least its tag byte, so a count above the bytes left is refused
        // before reserve sees it.
        checkCount(n);
        auto a = std::make_shared<Array>();
        if (n > 0) a->reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) a->push_back(getDynamic());
        return Value(a);
    }
    case 8: {
        auto b = getBytes();
        return b ? Value(std::move(*b)) : Value();
    }
    default:
        throw SerialError("Invalid dynamic prefix " + std::to_string(tag));
    }
}

// ---------------------------------------------------------------- references

void Serializer::markUsed(int index) {
    // The flags set here tell endSave whose schemas to write.
    if (index < 0 || index >= _registry->classCount()) throw SerialError("Unregistered class");
    if (usedClasses.size() <= static_cast<size_t>(index)) usedClasses.resize(static_cast<size_t>(index) + 1, false);
    usedClasses[static_cast<size_t>(index)] = true;
}

void Serializer::writeRefHead(const SerializablePtr& obj, bool anyRef) {
    // Must come before the id is read, as it may give the object a new one.
    if (get_remapIds()) remap(obj);
    int32_t id = obj->uid_;
    addInt(id);
    // An id already met in this pass stands alone, with no class or fields after it; getRef and
    // getAnyRef return at the same point.
    if (_refs.find(id)) return;
    int index = obj->getCLID();
    markUsed(index);
    // Entered before the fields are written, so an object that leads back to itself is written
    // there as a bare id and the recursion ends.
    _refs.set(id, obj);
    Nesting guard(*this);
    // An untyped reference always names its class, by index. A typed one adds an identifier only
    // if the class belongs to a hierarchy, since for a final class the reader already knows what
    // to build.
    if (anyRef) addCLID(index);
    else if (int32_t clid = _registry->clidOf(index)) addCLID(clid);
    obj->serialize(*this);
}

void Serializer::addKnownRef(const SerializablePtr& obj) {
    if (!obj) return addByte(0);
    writeRefHead(obj, false);
}

void Serializer::addAnyRef(const SerializablePtr& obj) {
    if (!obj) return addByte(0);
    writeRefHead(obj, true);
}

SerializablePtr Serializer::readObject(int classIndex, int32_t id) {
    Nesting guard(*this);
    SerializablePtr obj = _registry->make(classIndex);
    // Listed before its fields are read, so an object comes ahead of those it is first to mention.
    if (newObjects) newObjects->push_back(obj);
    obj->uid_ = id;
    obj->unserializeInit();
    // Entered before its fields are read, so references back to it from inside find this same
    // instance.
    _refs.set(id, obj);
    // A plan exists only for classes whose stored layout differs; the others read their fields
    // directly.
    if (_convert && classIndex >= 0 && static_cast<size_t>(classIndex) < _convert->size() &&
        (*_convert)[static_cast<size_t>(classIndex)])
        convertRef(obj, *(*_convert)[static_cast<size_t>(classIndex)]);
    else
        obj->unserialize(*this);
    return obj;
}

namespace {
// Moves the counter up to the ids seen in the input, so that allocUID does not go on to hand out
// one of them again.
void raiseUID(int32_t id) {
    int32_t low = id & Serializer::SEQ_MASK;
    if (low > Serializer::UID) Serializer::UID = low;
}
}  // namespace

SerializablePtr Serializer::getRef(int classIndex) {
    int32_t id = getInt();
    if (id == 0) return nullptr;
    if (const SerializablePtr* known = _refs.find(id)) return *known;
    raiseUID(id);
    return readObject(getRefClass(classIndex), id);
}

int Serializer::getRefClass(int classIndex) {
    const int32_t own = _registry->clidOf(classIndex);
    // The writer adds no identifier for a final class, so reading one here would eat the first
    // bytes of its fields.
    if (own == 0) return classIndex;
    const int32_t clid = getCLID();
    // Identifiers are unique: the usual one, the class's own, needs no search.
    const int cls = clid == own ? classIndex : _registry->indexOfClid(clid);
    if (cls < 0) throw SerialError("Unknown CLID " + std::to_string(clid));
    return cls;
}

SerializablePtr Serializer::getAnyRef() {
    int32_t id = getInt();
    if (id == 0) return nullptr;
    if (const SerializablePtr* known = _refs.find(id)) return *known;
    raiseUID(id);
    int index = getCLID();
    // Indexes in saved data follow the registration order at the time of saving, and this table
    // turns them into current ones.
    if (_mapIndexes)
        index = static_cast<size_t>(index) < _mapIndexes->size() ? (*_mapIndexes)[static_cast<size_t>(index)] : 0;
    if (index >= _registry->classCount()) throw SerialError("No class at index " + std::to_string(index));
    return readObject(index, id);
}

void Serializer::addStruct(const StructPtr& value) {
    if (!value) return addByte(0);
    // A struct that is also a Serializable is written as an object reference, and so shares the id
    // table instead of the struct list.
    if (auto obj = std::dynamic_pointer_cast<Serializable>(value)) {
        addByte(1);
        return addAnyRef(obj);
    }
    for (size_t p = 0; p < _knownStructs.size(); ++p) {
        // Compares pointers, so two equal but separate structs are both written in full.
        if (_knownStructs[p] == value) {
            addByte(2);
            return addInt(static_cast<int32_t>(p));
        }
    }
    // Added before the contents are written, as getStruct adds before reading them. The positions
    // agree on both sides only while this order holds, nested structs included.
    _knownStructs.push_back(value);
    addByte(3);
    std::string name = value->structClassName();
    if (name.empty()) throw SerialError(value->toString() + " does not have a class ?");
    Nesting guard(*this);
    addString(name);
    value->customSerialize(*this);
    // A closing mark that lets getStruct notice when customUnserialize consumed more or fewer
    // bytes than customSerialize wrote.
    addByte(0xFF);
}

StructPtr Serializer::getStruct() {
    int32_t tag = getByte();
    switch (tag) {
    case 0: return nullptr;
    case 1: {
        SerializablePtr obj = getAnyRef();
        if (!obj) return nullptr;
        auto value = std::dynamic_pointer_cast<StructSerializable>(obj);
        if (!value) throw SerialError("Not a struct: " + obj->toString());
        return value;
    }
    case 2: {
        int32_t p = getInt();
        return p >= 0 && static_cast<size_t>(p) < _knownStructs.size() ? _knownStructs[static_cast<size_t>(p)] : nullptr;
    }
    case 3: {
        Nesting guard(*this);
        Text name = getString();
        StructPtr value = name ? _registry->makeStruct(*name) : nullptr;
        if (!value) throw SerialError("Missing struct class " + (name ? *name : std::string("null")));
        // Added before reading its contents, so a nested tag 2 can already refer to this struct.
        _knownStructs.push_back(value);
        value->customUnserialize(*this);
        if (getByte() != 0xFF) throw SerialError("Invalid customUnserialize for " + value->toString());
        return value;
    }
    default:
        throw SerialError("assert");
    }
}

Bytes Serializer::serialize(const SerializablePtr& obj) {
    begin();
    addKnownRef(obj);
    return takeOutput();
}

// Returns a view of the output buffer instead of a copy, so it holds only until this serializer
// writes or begins again.
std::span<const uint8_t> Serializer::serializeInPlace(const SerializablePtr& obj) {
    begin();
    addKnownRef(obj);
    return _out;
}

// Ids and struct positions have meaning only within one byte string, so those of the last pass are
// dropped.
void Serializer::startReading(std::span<const uint8_t> bytes, int32_t startPos) {
    _refs.clear();
    _knownStructs.clear();
    setInput(bytes, startPos);
}

SerializablePtr Serializer::unserialize(std::span<const uint8_t> bytes, int classIndex, int32_t startPos) {
    startReading(bytes, startPos);
    return getRef(classIndex);
}

SerializablePtr Serializer::unserialize(Bytes&& bytes, int classIndex, int32_t startPos) {
    // The buffer goes with the pass, whether it ends in an object or an error.
    struct Release {
        Serializer& s;
        ~Release() {
            // The view is dropped before the buffer it points into is released. An input that is
            // not this buffer is left as it is.
            if (s._input.data() == s._ownedInput.data()) s._input = std::span<const uint8_t>();
            s._ownedInput = Bytes();
        }
    } release{*this};
    // Held as a member so that getBytes can recognise the buffer and move it out as its result.
    _ownedInput = std::move(bytes);
    return unserialize(std::span<const uint8_t>(_ownedInput), classIndex, startPos);
}

bool Serializer::unserializeInto(std::span<const uint8_t> bytes, Serializable& obj, int32_t startPos) {
    // New-object lists and conversion plans are handled in readObject, which this path goes around
    // for the root object.
    if (newObjects || _convert) throw SerialError("Saved data is read into objects of its own");
    startReading(bytes, startPos);
    const int classIndex = obj.getCLID();
    const int32_t id = getInt();
    // The data holds a null; obj is left untouched.
    if (id == 0) return false;
    raiseUID(id);
    const int cls = getRefClass(classIndex);
    // Read whole, as unserializeAs would, for the same error.
    if (cls != classIndex) throw SerialError("Unexpected class " + readObject(cls, id)->toString());
    Nesting guard(*this);
    obj.uid_ = id;
    obj.unserializeInit();
    obj.unserialize(*this);
    return true;
}

// Gives an object a fresh id the first time it is met and records the old one. The record also
// keeps an object met again from being renumbered, which would break references already written to
// it.
void Serializer::remap(const SerializablePtr& obj) {
    if (!_remapObjs || _remapObjs->count(obj)) return;
    _remapObjs->emplace(obj, obj->uid_);
    obj->uid_ = allocUID();
}

// Switching on starts an empty record. Switching off drops it without putting the old ids back.
void Serializer::set_remapIds(bool on) {
    if (on) _remapObjs = std::make_unique<std::map<SerializablePtr, int32_t>>();
    else _remapObjs.reset();
}

// ---------------------------------------------------------------- saved data

void Serializer::beginSave() {
    begin();
    // Cleared here and not in begin, because endSave calls begin again while it still needs the
    // flags.
    usedClasses.clear();
}

// Puts the pieces together in the order beginLoad expects: the content up to savePosition, the
// "SDB" mark and version, then name, index and checksum for each class used, a zero byte, the size
// of the schema data, the schemas, and the rest of the content.
Bytes Serializer::endSave(int32_t savePosition) {
    Bytes content = end();
    begin();
    int schemaIndex = _registry->indexOf("serial.Schema");
    std::vector<std::pair<std::shared_ptr<Schema>, int>> schemas;
    // A copy, because writing the schemas below marks the Schema class itself as used.
    std::vector<bool> used = usedClasses;
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i] || static_cast<int>(i) == schemaIndex) continue;
        // The empty instance is made only to ask it for its class's layout.
        std::shared_ptr<Schema> schema = _registry->make(static_cast<int>(i))->getSerializeSchema();
        schemas.emplace_back(schema, static_cast<int>(i));
        addKnownRef(schema);
        _refs.erase(schema->uid_);
    }
    Bytes schemaData = end();
    begin();
    if (savePosition < 0 || static_cast<size_t>(savePosition) > content.size()) throw OutsideBounds();
    _out.insert(_out.end(), content.begin(), content.begin() + savePosition);
    addString(std::string("SDB"));
    addByte(1);
    for (const auto& [schema, index] : schemas) {
        addString(_registry->className(index));
        addCLID(index);
        addInt32(schema->get_checkSum());
    }
    // Stands where the next class name would begin and reads as a null string, which ends the
    // list.
    addByte(0);
    // With the size known, a loader that finds no changed layout can skip the schemas unread.
    addInt(static_cast<int32_t>(schemaData.size()));
    _out.insert(_out.end(), schemaData.begin(), schemaData.end());
    _out.insert(_out.end(), content.begin() + savePosition, content.end());
    return end();
}

void Serializer::beginLoad(std::span<const uint8_t> bytes, int32_t position) {
    setInput(bytes, position);
    auto mapIndexes = std::make_shared<std::vector<int32_t>>();
    // Each index starts out standing for itself; entries change only where a stored class now has
    // another index.
    for (int i = 0; i < _registry->classCount(); ++i) mapIndexes->push_back(i);
    std::map<int32_t, std::shared_ptr<Schema>> changed;
    std::vector<int32_t> storedIndexes;
    bool needConvert = false, needReindex = false;

    if (getString() != std::optional<std::string>("SDB")) throw SerialError("Invalid SDB data");
    int32_t version = getByte();
    if (version != 1) throw SerialError("Unsupported SDB version " + std::to_string(version));
    while (true) {
        Text name = getString();
        if (!name) break;
        int32_t stored = getCLID();
        int32_t checkSum = getInt32();
        int current = _registry->indexOf(*name);
        if (current < 0) throw SerialError("Missing class " + *name + " found in SDB data");
        std::shared_ptr<Schema> schema = _registry->make(current)->getSerializeSchema();
        // Differing sums mean the fields, their types or the final flag have changed since the
        // data was saved.
        if (checkSum != schema->get_checkSum()) {
            changed[stored] = schema;
            needConvert = true;
        }
        if (stored != current) {
            // A class saved as number 5 and now registered as 7 sets entry 5 to 7, so an untyped
            // reference to 5 builds class 7.
            if (mapIndexes->size() <= static_cast<size_t>(stored)) mapIndexes->resize(static_cast<size_t>(stored) + 1, 0);
            (*mapIndexes)[static_cast<size_t>(stored)] = current;
            needReindex = true;
        }
        storedIndexes.push_back(stored);
    }
    int32_t size = getInt();
    if (needConvert) {
        _convert = std::make_shared<std::vector<std::shared_ptr<Convert>>>();
        for (int32_t stored : storedIndexes) {
            // The schemas lie one after another in the order of the class list, so each is read
            // even when its class is unchanged and needs no plan.
            auto schema = getKnownRef<Schema>();
            if (!schema) throw SerialError("Invalid SDB data");
            // Taken out again so that an object in the content bearing the same id is read as
            // itself and not answered with the schema.
            _refs.erase(schema->uid_);
            auto it = changed.find(stored);
            if (it == changed.end()) continue;
            // Plans are filed under the current index, because that is the one readObject looks
            // them up by.
            size_t current = static_cast<size_t>((*mapIndexes)[static_cast<size_t>(stored)]);
            if (_convert->size() <= current) _convert->resize(current + 1);
            (*_convert)[current] = std::make_shared<Convert>(*it->second, *schema);
        }
    } else {
        if (size < 0 || size > remaining()) throw OutsideBounds();
        skip(size);
    }
    if (needReindex) _mapIndexes = mapIndexes;
}

// Plans and the index table stay in force until this call and would otherwise apply to later reads
// too.
void Serializer::endLoad() {
    _convert.reset();
    _mapIndexes.reset();
    setInput(std::span<const uint8_t>(), 0);
}

// Only ints, floats and bools count as always present; flags, 64-bit ints, aliases and a missing
// descriptor count as nullable. The answer decides which record fields own a presence bit, so a
// change here alters the stored form.
bool Serializer::isNullable(const TypeDesc& t) {
    if (!t) return true;
    return t->kind != PropTypeDesc::Kind::PInt && t->kind != PropTypeDesc::Kind::PFloat &&
           t->kind != PropTypeDesc::Kind::PBool;
}

namespace {
using K = PropTypeDesc::Kind;

// The path a.b.C gives serial.enumSer.a_b_C.
std::string enumSerializerName(const std::string& path) {
    std::string name = path;
    for (char& c : name)
        if (c == '.') c = '_';
    return "serial.enumSer." + name;
}

[[noreturn]] void cannotWrite(const Value& v, const TypeDesc& t) {
    throw SerialError("Cannot write " + v.toString() + " as " + descText(t));
}

// Null counts as 0 and a bool as 0 or 1, so looser values can still fill an int field.
int32_t intOf(const Value& v, const TypeDesc& t) {
    if (v.isNull()) return 0;
    if (auto i = v.get<int32_t>()) return *i;
    if (auto d = v.get<double>()) return util::toInt32(*d);
    if (auto b = v.get<bool>()) return *b ? 1 : 0;
    cannotWrite(v, t);
}
}  // namespace

Value Serializer::readValue(const TypeDesc& t) {
    Nesting guard(*this);
    // A stored schema may lack a field's descriptor; such a field cannot be read.
    if (!t) throw SerialError("Missing type descriptor");
    switch (t->kind) {
    case K::PInt:
    case K::PFlags:
        return Value(getInt());
    case K::PFloat:
        return Value(getFloat());
    case K::PBool:
        return Value(getBool());
    case K::PString: {
        Text s = getString();
        return s ? Value(*s) : Value();
    }
    case K::PBytes: {
        auto b = getBytes();
        return b ? Value(std::move(*b)) : Value();
    }
    case K::PSerializable: {
        int index = t->path ? _registry->indexOf(*t->path) : -1;
        if (index < 0) throw SerialError("Missing class " + (t->path ? *t->path : std::string("null")));
        return Value(getKnownRef(index));
    }
    case K::PEnum: {
        std::string path = t->path ? *t->path : "null";
        if (auto ser = _registry->enumSerializer(enumSerializerName(path))) return ser->doUnserialize(*this);
        if (_registry->isSkipSerialize(path)) {
            // The value is passed over and read as null: one byte, or five when the first is 0x80,
            // the mark addWideInt puts before four more.
            if (getByte() == 0x80) skip(4);
            return Value();
        }
        throw SerialError("No enum unserializer found for " + path);
    }
    case K::PMap: {
        int32_t n = getInt();
        // Counts are stored plus one: 0 is a null map, 1 an empty one and 3 a map of two entries.
        if (n == 0) return Value();
        MapKeys keys = MapKeys::Identity;
        if (t->first && t->first->kind == K::PInt) keys = MapKeys::Int;
        else if (t->first && t->first->kind == K::PString) keys = MapKeys::String;
        else if (t->first && t->first->kind == K::PEnum) keys = MapKeys::Enum;
        auto m = std::make_shared<ValueMap>(keys);
        // A negative count is taken as no entries.
        int64_t count = std::max<int64_t>(static_cast<int64_t>(n) - 1, 0);
        checkCount(count);
        for (int64_t i = 0; i < count; ++i) {
            // The key is read in full before its value, in the order writeValue put them.
            Value k = readValue(t->first);
            m->entries[k] = readValue(t->second);
        }
        return Value(m);
    }
    case K::PArray:
    case K::PVector: {
        int32_t n = getInt();
        if (n == 0) return Value();
        auto a = std::make_shared<Array>();
        int64_t count = std::max<int64_t>(static_cast<int64_t>(n) - 1, 0);
        checkCount(count);
        for (int64_t i = 0; i < count; ++i) a->push_back(readValue(t->first));
        return Value(a);
    }
    case K::PObj:
        return readObjValue(*t);
    case K::PAlias:
        return readValue(t->first);
    case K::PNull:
        // A flag byte comes before the value; 0 means null, and nothing follows it.
        if (getByte() == 0) return Value();
        return readValue(t->first);
    case K::PDynamic:
        return getDynamic();
    case K::PInt64:
        return Value(getInt64());
    case K::PStruct:
        return Value(getStruct());
    case K::PUnknown:
    default:
        throw SerialError("assert");
    }
}

Value Serializer::readObjValue(const PropTypeDesc& t) {
    int32_t n = getInt();
    if (n == 0) return Value();
    // Undoes the plus one that sets a record with no bits apart from a null record. For fields a:
    // PInt, b: PString and c: PArray, with b null and c set, the stored number is 3, so bits is 2:
    // b owns bit 0 and c bit 1, while a has no bit.
    uint32_t bits = static_cast<uint32_t>(n) - 1u;
    auto r = std::make_shared<Record>();
    int nullable = 0;
    if (t.fields) {
        for (const auto& f : *t.fields) {
            if (!f) continue;
            if (isNullable(f->type)) {
                bool present = (bits >> (nullable % 32)) & 1u;
                ++nullable;
                // An absent field has no bytes in the input and is left out of the record.
                if (!present) continue;
            }
            r->set(f->name ? *f->name : "null", readValue(f->type));
        }
    }
    return Value(r);
}

// Mirrors readValue case by case, so a change to what one writes needs the same change in what the
// other reads. Some looser values are accepted, such as an int for a float or null for a number.
void Serializer::writeValue(const Value& v, const TypeDesc& t) {
    Nesting guard(*this);
    if (!t) throw SerialError("Missing type descriptor");
    switch (t->kind) {
    case K::PInt:
    case K::PFlags:
        return addInt(intOf(v, t));
    case K::PFloat:
        if (v.isNull()) return addFloat(0);
        if (auto d = v.get<double>()) return addFloat(*d);
        if (auto i = v.get<int32_t>()) return addFloat(*i);
        cannotWrite(v, t);
    case K::PBool:
        if (v.isNull()) return addBool(false);
        if (auto b = v.get<bool>()) return addBool(*b);
        cannotWrite(v, t);
    case K::PString:
        if (v.isNull()) return addString(std::nullopt);
        if (auto s = v.get<std::string>()) return addString(*s);
        cannotWrite(v, t);
    case K::PBytes:
        if (auto b = v.get<Bytes>()) return addBytesSpan(*b);
        return addByte(0);
    case K::PSerializable:
        if (v.isNull()) return addByte(0);
        if (auto o = v.get<SerializablePtr>()) return addKnownRef(*o);
        cannotWrite(v, t);
    case K::PEnum: {
        std::string path = t->path ? *t->path : "null";
        auto ser = _registry->enumSerializer(enumSerializerName(path));
        if (!ser) throw SerialError("No enum unserializer found for " + path);
        return ser->doSerialize(*this, v);
    }
    case K::PMap: {
        auto m = v.get<std::shared_ptr<ValueMap>>();
        if (!m || !*m) return addByte(0);
        addInt(static_cast<int32_t>((*m)->entries.size()) + 1);
        for (const auto& [k, value] : (*m)->entries) {
            writeValue(k, t->first);
            writeValue(value, t->second);
        }
        return;
    }
    case K::PArray:
    case K::PVector: {
        auto a = v.get<std::shared_ptr<Array>>();
        if (!a || !*a) return addByte(0);
        addInt(static_cast<int32_t>((*a)->size()) + 1);
        for (const Value& x : **a) writeValue(x, t->first);
        return;
    }
    case K::PObj:
        return writeObjValue(v, *t);
    case K::PAlias:
        return writeValue(v, t->first);
    case K::PNull:
        if (v.isNull()) return addByte(0);
        addByte(1);
        return writeValue(v, t->first);
    case K::PDynamic:
        return addDynamic(v);
    case K::PInt64:
        if (v.isNull()) return addInt64(0);
        if (auto i = v.get<int64_t>()) return addInt64(*i);
        if (auto i = v.get<int32_t>()) return addInt64(*i);
        cannotWrite(v, t);
    case K::PStruct:
        if (v.isNull()) return addByte(0);
        if (auto s = v.get<StructPtr>()) return addStruct(*s);
        cannotWrite(v, t);
    case K::PUnknown:
    default:
        throw SerialError("assert");
    }
}

void Serializer::writeObjValue(const Value& v, const PropTypeDesc& t) {
    auto r = v.get<std::shared_ptr<Record>>();
    if (!r || !*r) return addByte(0);
    static const Value none;
    // A field missing from the record is treated like one holding null.
    auto field = [&](const FieldDesc& f) -> const Value& {
        const Value* x = (*r)->get(f.name ? *f.name : "null");
        return x ? *x : none;
    };
    // The bits go ahead of all the fields, so one walk gathers them and a second writes the
    // values. Both must count nullable fields alike, or values would pair with the wrong bits.
    uint32_t bits = 0;
    int nullable = 0;
    if (t.fields)
        for (const auto& f : *t.fields) {
            if (!f || !isNullable(f->type)) continue;
            if (!field(*f).isNull()) bits |= 1u << (nullable % 32);
            ++nullable;
        }
    addInt(static_cast<int32_t>(bits + 1u));
    nullable = 0;
    if (t.fields)
        for (const auto& f : *t.fields) {
            if (!f) continue;
            if (isNullable(f->type)) {
                bool present = (bits >> (nullable % 32)) & 1u;
                ++nullable;
                if (!present) continue;
            }
            writeValue(field(*f), f->type);
        }
}

// Beyond nulls and matching types, only records are converted, field by field. Other pairs raise,
// so a stored int 3 does not turn into a float.
Value Serializer::convertValue(const Value& v, const TypeDesc& from, const TypeDesc& to) {
    Nesting guard(*this);
    if (v.isNull() && isNullable(to)) return Value();
    if (Convert::sameType(from, to)) return v;
    if (from && to && from->kind == K::PObj && to->kind == K::PObj) {
        auto src = v.get<std::shared_ptr<Record>>();
        if (src && *src) {
            auto out = std::make_shared<Record>();
            // Follows the current fields, so stored ones the type no longer has drop out.
            for (const auto& f : to->fields ? *to->fields : std::vector<std::optional<FieldDesc>>()) {
                if (!f) continue;
                std::string name = f->name ? *f->name : "null";
                const FieldDesc* old = nullptr;
                if (from->fields)
                    for (const auto& g : *from->fields)
                        if (g && g->name == f->name) old = &*g;
                if (old) {
                    const Value* x = (*src)->get(name);
                    Value converted = convertValue(x ? *x : Value(), old->type, f->type);
                    // An optional field that ends up null is left out of the record instead of
                    // being set to null.
                    if (converted.isNull() && f->opt) continue;
                    out->set(name, converted);
                } else if (!f->opt) {
                    // A new field that must be present gets its default, while a new optional one
                    // stays absent.
                    out->set(name, Convert::getDefault(f->type));
                }
            }
            return Value(out);
        }
    }
    throw SerialError("Cannot convert " + v.toString() + " from " + descText(from) + " to " + descText(to));
}

// Re-encodes the stored fields in the current layout and lets the object read that, so classes
// need no code for old layouts. Objects met while reading the slots are already in the reference
// table, so the re-encoding writes them as bare ids and unserialize finds the same instances.
void Serializer::convertRef(const SerializablePtr& obj, const Convert& plan) {
    std::vector<Value> slots(plan.read.size());
    // Every stored field is read, dropped ones included, which leaves the input just past this
    // object.
    for (const auto& r : plan.read) slots[static_cast<size_t>(r->index)] = readValue(r->from);
    // The output and input in use are put back however the re-encoding ends.
    struct Restore {
        Serializer& s;
        Bytes out;
        std::span<const uint8_t> input;
        int32_t pos;
        ~Restore() {
            s._out = std::move(out);
            s._input = input;
            s._inPos = pos;
        }
    } restore{*this, std::move(_out), _input, _inPos};
    // A moved-from vector has unspecified contents, so the buffer is set to empty outright.
    _out = Bytes();
    for (const auto& w : plan.write) {
        Value v;
        if (!w->from) {
            v = w->defaultValue;
        } else {
            v = slots[static_cast<size_t>(w->index)];
            // A null in a retyped field takes the new type's default; only real values go to
            // convertValue.
            if (!w->same) v = v.isNull() ? w->defaultValue : convertValue(v, w->from, w->to);
        }
        writeValue(v, w->to);
    }
    // The local holds the bytes for as long as the input views them; Restore then puts back the
    // outer input and position.
    Bytes bytes = std::move(_out);
    _out = Bytes();
    setInput(bytes, 0);
    obj->unserialize(*this);
}

}  // namespace serial
