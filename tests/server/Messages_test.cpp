/*
 * Pins the peer message protocol down to its bytes: objects are serialized and compared with
 * literal hex, then read back and written again. A message crosses in two passes. The payload is
 * serialized first, its bytes become the data of a PeerMsg envelope, and the envelope is
 * serialized in turn; the reader undoes the envelope, then the payload. Classes must be registered
 * before a payload can be resolved, and the id counter and class registry are global, so fixed ids
 * are set wherever bytes are compared with literals. Later tests cover bad input, state collection
 * from game objects, text forms and schemas.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "serial/Hex.h"
#include "serial/Schema.h"
#include "serial/Serializer.h"
#include "messages/MessageClasses.h"
#include "messages/PeerMsg.h"
#include "messages/PeerMsgEvent.h"
#include "messages/PeerMsgKeypress.h"
#include "messages/PeerMsgMouseClick.h"
#include "messages/PeerMsgMouseMove.h"
#include "messages/PeerMsgSharedVal.h"
#include "messages/PeerMsgSpawn.h"
#include "messages/PeerMsgSpawnReq.h"
#include "messages/PeerMsgState.h"
#include "messages/PeerWire.h"

using namespace server;
using serial::Bytes;
using serial::Serializer;
using serialtest::hex;

namespace {

// Shared setup for the protocol tests. It holds no state of its own; what persists between tests
// is the global class registry and the Serializer::UID counter.
class Messages : public ::testing::Test {
protected:
    // Runs before each test, so registration is repeated many times in one process. That works
    // because a repeated call leaves the registry as it was, which the first test checks.
    void SetUp() override { MessageClasses::registerAll(); }

    // Replaces the id that the constructor took from the global counter. The id is the first value
    // on the wire, so without this the expected bytes would depend on how many objects earlier
    // tests had made. The same pointer comes back, so the call can wrap a make_shared in place.
    template <typename T>
    static std::shared_ptr<T> withId(std::shared_ptr<T> o, int32_t id) {
        o->uid_ = id;
        return o;
    }
};

// The position in this table is the class's clid_, so moving a registration shifts the clids after
// it. The last column is the identifier written on the wire as two bytes, high byte first: 70
// appears as 00 46 and 16825 as 41 B9. PeerMsg and Schema have 0 here, and an envelope's bytes
// carry no identifier at all.
TEST_F(Messages, ClassesRegisterInTheirFixedOrderWithTheirIdentifiers) {
    Serializer s;
    auto& reg = serial::ClassRegistry::global();
    const std::tuple<const char*, int, int32_t> table[] = {
        {"serial.Schema", serial::Schema::clid_, 0},
        {"server.PeerMsg", PeerMsg::clid_, 0},
        {"server.PeerMsgPayload", PeerMsgPayload::clid_, 21423},
        {"server.PeerMsgEvent", PeerMsgEvent::clid_, 58286},
        {"server.PeerMsgKeypress", PeerMsgKeypress::clid_, 70},
        {"server.PeerMsgMouseClick", PeerMsgMouseClick::clid_, 16825},
        {"server.PeerMsgMouseMove", PeerMsgMouseMove::clid_, 51532},
        {"server.PeerMsgSharedVal", PeerMsgSharedVal::clid_, 61654},
        {"server.PeerMsgSpawn", PeerMsgSpawn::clid_, 56966},
        {"server.PeerMsgSpawnReq", PeerMsgSpawnReq::clid_, 35870},
        {"server.PeerMsgState", PeerMsgState::clid_, 57762},
    };
    ASSERT_EQ(reg.classCount(), 11);
    // One index checks three things: the name registered at that position, the class's own static
    // clid_, and the wire identifier the registry returns for it.
    for (int i = 0; i < 11; ++i) {
        auto [name, clid, id] = table[i];
        EXPECT_EQ(reg.className(i), name);
        EXPECT_EQ(clid, i) << name;
        EXPECT_EQ(reg.clidOf(i), id) << name;
    }
    MessageClasses::registerAll();  // a second call changes nothing
    EXPECT_EQ(reg.classCount(), 11);
}

// A payload is its id, the two-byte class identifier, then the fields in schema order. Small
// non-negative ints take one byte; others take 80 and four little-endian bytes, so 300 is 80 2C 01
// 00 00 and -1 is 80 FF FF FF FF. Booleans take one byte and floats four, 0.5 being 00 00 00 3F.
// List counts are stored plus one, so the empty lists of the last case are 01 each.
TEST_F(Messages, PayloadsHaveTheirExactBytes) {
    Serializer s;
    auto state = std::make_shared<PeerMsgState>(7, nullptr, PeerMsgState::Sources{});
    const std::pair<serial::SerializablePtr, const char*> cases[] = {
        {withId(std::make_shared<PeerMsgKeypress>(65, 97, true), 1), "01 00 46 41 61 01"},
        {withId(std::make_shared<PeerMsgMouseClick>(1, true), 2), "02 41 B9 01 01 00"},
        {withId(std::make_shared<PeerMsgSharedVal>(300, 2, -1), 5), "05 F0 D6 80 2C 01 00 00 02 80 FF FF FF FF"},
        {withId(std::make_shared<PeerMsgSpawn>(12, -3, false, 100, 200, 0.5, 0, 90), 9),
         "09 DE 86 0C 80 FD FF FF FF 00 64 80 C8 00 00 00 00 00 00 3F 00 00 00 00 5A 00 00"},
        {withId(std::make_shared<PeerMsgSpawnReq>(12, 640, 32, 1), 4), "04 8C 1E 0C 80 80 02 00 00 20 01"},
        {withId(std::make_shared<PeerMsgMouseMove>(1000, 320, 100, 0, 0), 6),
         "06 C9 4C 80 E8 03 00 00 80 40 01 00 00 64 00 00"},
        {withId(std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, 42), 8), "08 E3 AE 03 2A"},
        {withId(state, 11), "0B E1 A2 07 01 01 01 01 01"},
    };
    for (const auto& [msg, bytes] : cases) EXPECT_EQ(hex(s.serialize(msg)), bytes) << msg->toString();
}

TEST_F(Messages, EnvelopesHaveTheirExactBytes) {
    Serializer s;
    // Here 03 is the id, 01 the message type, 05 the level and the final 00 a null data field. No
    // class identifier follows the id, unlike in a payload.
    auto ping = withId(std::make_shared<PeerMsg>(PeerMsg::HOST_PING, 5), 3);
    EXPECT_EQ(hex(s.serialize(ping)), "03 01 05 00");
    // An id of 200 no longer fits the one-byte form, so the id alone grows to five bytes while the
    // rest of the envelope stays the same.
    ping->uid_ = 200;
    EXPECT_EQ(hex(s.serialize(ping)), "80 C8 00 00 00 01 05 00");

    auto event = withId(std::make_shared<PeerMsg>(PeerMsg::EVENT, 1000), 7);
    // The payload pass has to finish before the envelope pass starts, because the envelope embeds
    // the finished bytes as a plain byte field.
    event->data = s.serialize(withId(std::make_shared<PeerMsgEvent>(3, 42), 8));
    // The byte count is stored plus one, like a list count: the payload has five bytes, so 06
    // comes before 08 E3 AE 03 2A. This keeps 00 free to mean null and 01 to mean empty.
    EXPECT_EQ(hex(s.serialize(event)), "07 0A 80 E8 03 00 00 06 08 E3 AE 03 2A");
}

// Whole messages as they cross the wire: each kind in its envelope, all through
// one serializer pair, so a pass after a bigger or a failed one starts clean.
TEST_F(Messages, EnvelopedMessagesHaveTheirExactBytes) {
    auto state = withId(std::make_shared<PeerMsgState>(1000, nullptr, PeerMsgState::Sources{}), 40);
    // The values cross the limit of the one-byte int form inside a single list. In x, 126 is still
    // 7E but the next value, 139, becomes 80 8B 00 00 00; in r, 120 is 78 and 150 takes five
    // bytes. The ids are all negative, so each takes five. With ten entries every list starts with
    // 0B, which is 10 plus one.
    for (int i = 0; i < 10; ++i) {
        state->eid->push_back(-2 - i * 30);
        state->x->push_back(100 + 13 * i);
        state->y->push_back(200 - 7 * i);
        state->av->push_back(0.1 * i);
        state->r->push_back(i * 30);
    }
    // The level is 7 and the envelope id 300 throughout, so each string starts 80 2C 01 00 00,
    // then the message type, then 07. In the SHARED_VAL case the count 0F announces 14 payload
    // bytes, from 29 (id 41) to the end.
    const std::tuple<int32_t, serial::SerializablePtr, const char*> cases[] = {
        {PeerMsg::ENTITY_STATE, state,
         "80 2C 01 00 00 09 07 80 DE 00 00 00 28 E1 A2 80 E8 03 00 00 0B 80 FE FF FF FF 80 E0 FF FF FF 80 "
         "C2 FF FF FF 80 A4 FF FF FF 80 86 FF FF FF 80 68 FF FF FF 80 4A FF FF FF 80 2C FF FF FF 80 0E FF "
         "FF FF 80 F0 FE FF FF 0B 64 71 7E 80 8B 00 00 00 80 98 00 00 00 80 A5 00 00 00 80 B2 00 00 00 80 "
         "BF 00 00 00 80 CC 00 00 00 80 D9 00 00 00 0B 80 C8 00 00 00 80 C1 00 00 00 80 BA 00 00 00 80 B3 "
         "00 00 00 80 AC 00 00 00 80 A5 00 00 00 80 9E 00 00 00 80 97 00 00 00 80 90 00 00 00 80 89 00 00 "
         "00 0B 00 00 00 00 CD CC CC 3D CD CC 4C 3E 9A 99 99 3E CD CC CC 3E 00 00 00 3F 9A 99 19 3F 33 33 "
         "33 3F CD CC 4C 3F 66 66 66 3F 0B 00 1E 3C 5A 78 80 96 00 00 00 80 B4 00 00 00 80 D2 00 00 00 80 "
         "F0 00 00 00 80 0E 01 00 00"},
        {PeerMsg::SHARED_VAL, withId(std::make_shared<PeerMsgSharedVal>(-4, 9, 123456), 41),
         "80 2C 01 00 00 08 07 0F 29 F0 D6 80 FC FF FF FF 09 80 40 E2 01 00"},
        {PeerMsg::EVENT, withId(std::make_shared<PeerMsgEvent>(PeerMsgEvent::IN_LVL, 1000), 42),
         "80 2C 01 00 00 0A 07 0A 2A E3 AE 03 80 E8 03 00 00"},
        {PeerMsg::SPAWN, withId(std::make_shared<PeerMsgSpawn>(12, -3, true, 100, 200, 0.5, -1.5, 90, 1, 0), 43),
         "80 2C 01 00 00 0B 07 1C 2B DE 86 0C 80 FD FF FF FF 01 64 80 C8 00 00 00 00 00 00 3F 00 00 C0 BF 5A 01 00"},
        {PeerMsg::MOUSE_MOVE, withId(std::make_shared<PeerMsgMouseMove>(1000, 320, 100, 0, 0), 44),
         "80 2C 01 00 00 0C 07 11 2C C9 4C 80 E8 03 00 00 80 40 01 00 00 64 00 00"},
        {PeerMsg::MOUSE_CLICK, withId(std::make_shared<PeerMsgMouseClick>(1, false, 77), 45),
         "80 2C 01 00 00 0D 07 07 2D 41 B9 01 00 4D"},
        {PeerMsg::SPAWN_REQ, withId(std::make_shared<PeerMsgSpawnReq>(12, 640, 32, 1), 46),
         "80 2C 01 00 00 0E 07 0C 2E 8C 1E 0C 80 80 02 00 00 20 01"},
        {PeerMsg::KEYBOARD, withId(std::make_shared<PeerMsgKeypress>(65, 97, true), 47),
         "80 2C 01 00 00 0F 07 07 2F 00 46 41 61 01"},
    };
    // Both live outside the loop on purpose, so anything left over from one case would show up in
    // the bytes or the fields of the next.
    Serializer sender, receiver;
    for (const auto& [code, payload, bytes] : cases) {
        SCOPED_TRACE(payload->toString());
        auto envelope = withId(std::make_shared<PeerMsg>(code, 7), 300);
        envelope->data = sender.serialize(payload);
        const Bytes wire = sender.serialize(envelope);
        EXPECT_EQ(hex(wire), bytes);
        // The list count here is 7FFFFFFF with nothing behind it, so the read throws partway
        // through an object. The receiver must then decode the good message that follows as if
        // nothing had happened.
        EXPECT_THROW(receiver.unserializeAs<PeerMsgPayload>(hex("0B E1 A2 07 80 FF FF FF 7F")), serial::SerialError);
        auto got = receiver.unserializeAs<PeerMsg>(wire);
        ASSERT_TRUE(got && got->data);
        // Only the base class is asked for; the identifier in the bytes selects the concrete
        // class. Writing the result again therefore also proves that the right class was built,
        // since its identifier is part of the expected bytes.
        auto back = receiver.unserialize(*got->data, PeerMsgPayload::clid_);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->uid_, payload->uid_);
        // Puts the re-encoded payload in place of the received one, so the comparison below covers
        // a full decode and encode of both layers.
        got->data = sender.serialize(back);
        EXPECT_EQ(hex(sender.serialize(got)), bytes);
    }
}

// One message of each kind, sent the way senders do it: envelope first, then
// the payload, each serialized on the sender's serializer; read back by another.
TEST_F(Messages, EveryKindCrossesFromOneSerializerToAnother) {
    // A row pairs a message type with a factory and a typed reader. The factory is called inside
    // the loop, after the envelope is made, so that most payloads take their id after the
    // envelope's.
    struct Kind {
        int32_t code;
        std::function<serial::SerializablePtr()> make;
        std::function<serial::SerializablePtr(Serializer&, const Bytes&)> read;
    };
    // Builds a reader for one payload class. The shared_ptr argument is null and serves only to
    // carry the type: its element_type becomes T, and the returned lambda captures nothing.
    auto reader = [](auto tag) {
        using T = typename decltype(tag)::element_type;
        return [](Serializer& s, const Bytes& b) -> serial::SerializablePtr { return s.unserializeAs<T>(b); };
    };
    // The lists are filled by hand because no source objects are given. Each has two entries, with
    // values from both int forms, such as 1 and 1048576. This one object is made before the loop,
    // so its id is older than its envelope's.
    auto shared = std::make_shared<PeerMsgState>(3, nullptr, PeerMsgState::Sources{});
    shared->eid = {{5, -2}};
    shared->x = {{1, 1 << 20}};
    shared->y = {{-7, 0}};
    shared->av = {{0.25, -1.5}};
    shared->r = {{45, 359}};
    const Kind kinds[] = {
        {PeerMsg::SHARED_VAL, [] { return std::make_shared<PeerMsgSharedVal>(-4, 9, 123456); },
         reader(std::shared_ptr<PeerMsgSharedVal>())},
        {PeerMsg::ENTITY_STATE, [&] { return shared; }, reader(std::shared_ptr<PeerMsgState>())},
        {PeerMsg::EVENT, [] { return std::make_shared<PeerMsgEvent>(PeerMsgEvent::DESPAWN, -9); },
         reader(std::shared_ptr<PeerMsgEvent>())},
        {PeerMsg::SPAWN, [] { return std::make_shared<PeerMsgSpawn>(1, 2, true, -3, 4, 1.5, -2.25, 180, 77, 6); },
         reader(std::shared_ptr<PeerMsgSpawn>())},
        {PeerMsg::MOUSE_MOVE, [] { return std::make_shared<PeerMsgMouseMove>(99, 5, 6, -100, 200); },
         reader(std::shared_ptr<PeerMsgMouseMove>())},
        {PeerMsg::MOUSE_CLICK, [] { return std::make_shared<PeerMsgMouseClick>(2, false, -5); },
         reader(std::shared_ptr<PeerMsgMouseClick>())},
        {PeerMsg::SPAWN_REQ, [] { return std::make_shared<PeerMsgSpawnReq>(8, 1, 2, 3); },
         reader(std::shared_ptr<PeerMsgSpawnReq>())},
        {PeerMsg::KEYBOARD, [] { return std::make_shared<PeerMsgKeypress>(32, 0, false); },
         reader(std::shared_ptr<PeerMsgKeypress>())},
    };
    // Payload and envelope go through different serializers, and a third reads both. Nothing a
    // serializer remembers from writing can help the reader, so the bytes alone must be enough.
    Serializer sender, link, receiver;
    for (const Kind& k : kinds) {
        auto envelope = std::make_shared<PeerMsg>(k.code, 12);
        auto payload = k.make();
        envelope->data = sender.serialize(payload);
        Bytes wire = link.serialize(envelope);

        auto got = receiver.unserializeAs<PeerMsg>(wire);
        ASSERT_TRUE(got && got->data);
        EXPECT_EQ(got->msgType, k.code);
        EXPECT_EQ(got->levelId, 12);
        EXPECT_EQ(got->uid_, envelope->uid_);
        // The payload is read in a second pass by the same receiver that read the envelope, using
        // the bytes now held in got->data.
        auto back = k.read(receiver, *got->data);
        ASSERT_TRUE(back) << k.code;
        EXPECT_EQ(back->uid_, payload->uid_);
        // Same fields: the same bytes when written again.
        EXPECT_EQ(hex(sender.serialize(back)), hex(*envelope->data)) << payload->toString();
    }
}

// A receiver hands over the bytes it decoded: the envelope's data is made of
// them rather than of a copy, and everything reads as from bytes held elsewhere.
TEST_F(Messages, AReceivedEnvelopeKeepsTheBytesItWasGiven) {
    Serializer sender, receiver;
    auto envelope = withId(std::make_shared<PeerMsg>(PeerMsg::SPAWN, 7), 300);
    envelope->data =
        sender.serialize(withId(std::make_shared<PeerMsgSpawn>(12, -3, true, 100, 200, 0.5, -1.5, 90, 1, 0), 43));
    const Bytes wire = sender.serialize(envelope);
    // The copy is given away while wire stays intact for the comparison at the end. The buffer
    // address has to be taken before the move, since given may not be read for its contents
    // afterwards.
    Bytes given = wire;
    const uint8_t* buffer = given.data();
    std::string error;
    auto got = wire::readEnvelope(receiver, std::move(given), &error);
    ASSERT_TRUE(got && got->data) << error;
    // The payload sits behind the envelope's header in the received bytes, yet data starts at the
    // very address of the original buffer. The allocation is thus reused, with the payload bytes
    // moved to its front.
    EXPECT_EQ(got->data->data(), buffer);
    EXPECT_EQ(*got->data, *envelope->data);
    EXPECT_EQ(hex(sender.serialize(got)), hex(wire));

    const std::string whole = hex(wire);
    // The inputs are edited as text, where a byte is two digits and a space: cutting 6 characters
    // drops the last two bytes. Results and error texts are compared between the two ways of
    // reading, so the test does not fix which inputs must fail.
    const std::string inputs[] = {
        whole + " 00 2A",                           // bytes after the payload
        whole.substr(0, whole.size() - 6),          // payload cut short
        "80 2C 01 00 00 0B 07 80 05 00 00 00 2B",   // payload count past the end
        "03 01 05 00", "03 01 05 01", "03 01",      // no payload, an empty one, none at all
        "00", "",
    };
    for (const std::string& in : inputs) {
        SCOPED_TRACE(in);
        const Bytes held = hex(in);
        std::string heldError, givenError;
        // A const object selects the read that leaves its input alone; the temporary on the next
        // line selects the one that takes the bytes over.
        auto fromHeld = wire::readEnvelope(receiver, held, &heldError);
        auto fromGiven = wire::readEnvelope(receiver, hex(in), &givenError);
        EXPECT_EQ(givenError, heldError);
        ASSERT_EQ(!fromGiven, !fromHeld);
        // Both reads failed, and their error texts have already been compared, so there are no
        // fields left to look at.
        if (!fromHeld) continue;
        EXPECT_EQ(fromGiven->uid_, fromHeld->uid_);
        EXPECT_EQ(fromGiven->msgType, fromHeld->msgType);
        EXPECT_EQ(fromGiven->levelId, fromHeld->levelId);
        // This compares the optionals themselves and not just their bytes, so a null payload and
        // an empty one count as different.
        EXPECT_EQ(fromGiven->data, fromHeld->data);
    }
}

// A sender writes a message and encodes it at once, straight from the
// serializer's buffer: the same bytes as a copy, one pass after another.
TEST_F(Messages, MessagesWrittenInPlaceHaveTheBytesOfACopy) {
    Serializer s;
    const serial::SerializablePtr messages[] = {
        withId(std::make_shared<PeerMsgSpawn>(12, -3, true, 100, 200, 0.5, -1.5, 90, 1, 0), 43),
        withId(std::make_shared<PeerMsgKeypress>(65, 97, true), 1),
        withId(std::make_shared<PeerMsg>(PeerMsg::HOST_PING, 5), 200),
    };
    for (const auto& m : messages) {
        // The copy is taken first. The in-place result points into the serializer's own buffer, so
        // it is used up by the two checks below before s writes again.
        const Bytes copy = s.serialize(m);
        auto inPlace = s.serializeInPlace(m);
        EXPECT_EQ(hex(Bytes(inPlace.begin(), inPlace.end())), hex(copy)) << m->toString();
        EXPECT_EQ(wire::encodeText(inPlace), wire::encodeText(copy));
    }
}

// Handlers read a payload into an object of their own instead of a shared one:
// every input gives what the shared read gives, or fails with its error.
TEST_F(Messages, PayloadsReadInPlaceAsTheSharedReadDoes) {
    Serializer s, writer;
    // Reads one input both ways and compares the outcomes. The pointer argument is null and only
    // names the payload type. A fatal assertion in here leaves the lambda alone, so the remaining
    // compare calls still run.
    auto compare = [&](auto* tag, const std::string& in) {
        using T = std::remove_pointer_t<decltype(tag)>;
        SCOPED_TRACE(in);
        // A Blank envelope is enough, because only its data field matters here. For an empty input
        // data is present but has no bytes, which is not the same as a null data field.
        PeerMsg msg{serial::Blank{}};
        msg.data = hex(in);
        // The starting text is a marker: after a successful read it must still be there, which
        // shows that readPayload writes to error only when it fails.
        std::string sharedError, error = "untouched";
        serial::SerializablePtr shared;
        try {
            shared = s.unserializeAs<T>(*msg.data);
            // A lone 00 is a null reference, which the shared read returns as a null pointer
            // without throwing. The in-place read has no pointer to return, so it must report this
            // as an error.
            if (!shared) sharedError = "null payload";
        } catch (const std::exception& e) {
            sharedError = e.what();
        }
        std::optional<T> own = wire::readPayload<T>(s, msg, &error);
        // Overrides whatever the shared read made of empty input, since readPayload has its own
        // message for that case.
        if (in.empty()) sharedError = "no payload";
        ASSERT_EQ(own.has_value(), sharedError.empty()) << error;
        if (!own) {
            EXPECT_EQ(error, sharedError);
            return;
        }
        EXPECT_EQ(error, "untouched");
        EXPECT_EQ(own->uid_, shared->uid_);
        // The serializer takes shared pointers, so the local object is copied into one. Comparing
        // bytes covers the id, the class and all the fields at once, without naming the fields of
        // each T.
        EXPECT_EQ(hex(writer.serialize(std::make_shared<T>(*own))), hex(writer.serialize(shared)));
    };
    const char* spawn = "09 DE 86 0C 80 FD FF FF FF 00 64 80 C8 00 00 00 00 00 00 3F 00 00 00 00 5A 00 00";
    compare(static_cast<PeerMsgSpawn*>(nullptr), spawn);
    // Ends three bytes into the four of vx, so the read must fail even though the earlier fields
    // were complete.
    compare(static_cast<PeerMsgSpawn*>(nullptr), "09 DE 86 0C 80 FD FF FF FF 00 64 80 C8 00 00 00 00 00 00");
    compare(static_cast<PeerMsgSpawn*>(nullptr), "01 00 46 41 61 01");  // a keypress
    compare(static_cast<PeerMsgSpawn*>(nullptr), "03 53 AF");           // the bare base class
    compare(static_cast<PeerMsgSpawn*>(nullptr), "05 12 34 01 02 03");  // no class has this identifier
    compare(static_cast<PeerMsgSpawn*>(nullptr), "00");
    compare(static_cast<PeerMsgSpawn*>(nullptr), "");
    compare(static_cast<PeerMsgKeypress*>(nullptr), "01 00 46 41 61 01");
    // The last int, entityId, is missing. Both reads must accept this and fill in zero.
    compare(static_cast<PeerMsgMouseClick*>(nullptr), "02 41 B9 01 01");
    compare(static_cast<PeerMsgSharedVal*>(nullptr), "05 F0 D6 80 2C 01 00 00 02 80 FF FF FF FF");
    compare(static_cast<PeerMsgSpawnReq*>(nullptr), "04 8C 1E 0C 80 80 02 00 00 20 01");
    compare(static_cast<PeerMsgMouseMove*>(nullptr), "06 C9 4C 80 E8 03 00 00 80 40 01 00 00 64 00 00");
    compare(static_cast<PeerMsgEvent*>(nullptr), "08 E3 AE 03 2A");
    // The counts 03, 02, 03, 03 and 03 stand for lists of 2, 1, 2, 2 and 2 entries. Unequal
    // lengths are not a decoding error.
    compare(static_cast<PeerMsgState*>(nullptr), "0B E1 A2 07 03 05 06 02 01 03 01 02 03 00 00 00 00 00 00 00 00 03 00 00");
    compare(static_cast<PeerMsgState*>(nullptr), "0B E1 A2 07 80 FF FF FF 7F");
}

// Each constructor takes the next id from the global counter, so making the envelope first gives
// the payload the id right after it. Any object made between the two would break the relation.
TEST_F(Messages, EnvelopeThenPayloadTakeConsecutiveIds) {
    auto envelope = std::make_shared<PeerMsg>(PeerMsg::KEYBOARD, 0);
    auto payload = std::make_shared<PeerMsgKeypress>(1, 2, true);
    EXPECT_EQ(payload->uid_, envelope->uid_ + 1);
    EXPECT_EQ(envelope->data, std::nullopt);
}

TEST_F(Messages, ReadingAnEnvelopeRaisesTheIdCounter) {
    Serializer s;
    int32_t before = Serializer::UID;
    // The distance of 500 puts the id well beyond what this test's own allocation could reach, so
    // only the read can explain the jump.
    int32_t high = before + 500;
    auto msg = withId(std::make_shared<PeerMsg>(PeerMsg::HOST_PING, 1), high);
    Bytes wire = s.serialize(msg);
    // Puts the counter back, undoing the step taken by making msg. The read then meets an id above
    // the counter and must lift it: with before at 10, the id read is 510 and the next one handed
    // out is 511. Otherwise a new object could later receive an id that is already in use.
    Serializer::UID = before;
    s.unserializeAs<PeerMsg>(wire);
    EXPECT_EQ(Serializer::allocUID(), high + 1);
}

// Bytes from a peer may be cut short or name the wrong class, and callers rely on a single
// exception type for that. In the last entry of the list, three empty lists are followed by the
// count 05, which promises four floats or 16 bytes, but one byte is left.
TEST_F(Messages, HostilePayloadsRaiseTheSerializerError) {
    Serializer s;
    const char* bad[] = {
        "09 DE 86 0C 80 FD FF FF FF 00 64 80 C8 00 00 00 00 00 00",  // spawn cut inside vx
        "05 12 34 01 02 03",                                       // no class has this identifier
        "0B E1 A2 07 80 FF FF FF 7F",                              // list longer than the input
        "0B E1 A2 07 01 01 01 05 00",                              // floats cut short
    };
    for (const char* in : bad) EXPECT_THROW(s.unserializeAs<PeerMsgPayload>(hex(in)), serial::SerialError) << in;
    // A keypress where a spawn was expected.
    EXPECT_THROW(s.unserializeAs<PeerMsgSpawn>(hex("01 00 46 41 61 01")), serial::SerialError);
    // Missing trailing ints read as zero, as a short message from an older peer would.
    auto click = s.unserializeAs<PeerMsgMouseClick>(hex("02 41 B9 01 01"));
    // Ints and floats differ here: an int missing at the end reads as zero, while a float that is
    // cut short throws.
    ASSERT_TRUE(click);
    EXPECT_EQ(click->entityId, 0);
}

TEST_F(Messages, StateListsReadNullWhenAbsent) {
    Serializer s;
    // The count 00 makes eid null, while 01 makes the other lists present but empty. The two stay
    // distinct after reading, so code that uses a list must test it before looking inside.
    auto state = s.unserializeAs<PeerMsgState>(hex("0B E1 A2 07 00 01 01 01 01"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->eid, std::nullopt);
    ASSERT_TRUE(state->x);
    EXPECT_TRUE(state->x->empty());
    // entryCount has to cope with a null list and yields zero instead of dereferencing it.
    EXPECT_EQ(state->entryCount(), 0u);

    // Lists of different lengths from a careless peer: only the common part counts.
    state = s.unserializeAs<PeerMsgState>(hex("0B E1 A2 07 03 05 06 02 01 03 01 02 03 00 00 00 00 00 00 00 00 03 00 00"));
    ASSERT_TRUE(state);
    // The lists keep the lengths they arrived with; eid still has two entries though x has one.
    // Loops over a state must therefore be bounded by entryCount and not by the size of a single
    // list.
    EXPECT_EQ(state->eid->size(), 2u);
    EXPECT_EQ(state->entryCount(), 1u);
}

// A source object whose answers are plain fields, so a test can set up any combination of body,
// sleep, attachment and dirty flag. By default it belongs to this player and has nothing to send.
// The setter stores its value, which lets tests see the flag being cleared.
struct FakeObject : NetStateSource {
    int32_t id = 0;
    bool body = false, sleeping = false, attached = false, mine = true, dirty = false;
    double px = 0, py = 0, angular = 0, tileRot = 0;
    int32_t rot = 0;
    int32_t get_id() const override { return id; }
    bool hasBody() const override { return body; }
    bool bodySleeping() const override { return sleeping; }
    double bodyX() const override { return px; }
    double bodyY() const override { return py; }
    double bodyAngularVelocity() const override { return angular; }
    int32_t bodyRot() const override { return rot; }
    bool isAttached() const override { return attached; }
    double tileRotation() const override { return tileRot; }
    bool get_isMine() const override { return mine; }
    bool get_netStateDirty() const override { return dirty; }
    void set_netStateDirty(bool d) override { dirty = d; }
};

// The first object is taken because its body is awake, although it is not dirty; the second has no
// body and is taken for its dirty flag alone.
TEST_F(Messages, StateTakesAwakeOrDirtyObjectsAndClearsTheirFlag) {
    auto awake = std::make_shared<FakeObject>();
    awake->id = 5;
    awake->body = true;
    awake->px = 10.4;
    awake->py = 19.5;
    awake->angular = 1.5;
    awake->rot = 45;
    auto noBody = std::make_shared<FakeObject>();
    noBody->id = 6;
    noBody->dirty = true;

    // The first set of sources is passed by pointer and may be null, as other tests do; the second
    // is passed by value and is empty here.
    PeerMsgState::Sources shared = {awake, noBody};
    auto state = withId(std::make_shared<PeerMsgState>(1000, &shared, PeerMsgState::Sources{}), 11);
    Serializer s;
    Bytes bytes = s.serialize(state);
    // Two objects give the count 03 in each list. Positions are rounded, 10.4 to 0A and 19.5 to 14
    // (20), while the angular velocity 1.5 stays a float, 00 00 C0 3F. The object without a body
    // contributes a zero to each list, which keeps the lists aligned by index.
    EXPECT_EQ(hex(bytes), "0B E1 A2 80 E8 03 00 00 03 05 06 03 0A 00 03 14 00 03 00 00 C0 3F 00 00 00 00 03 2D 00");
    EXPECT_EQ(bytes.size(), 29u);
    EXPECT_FALSE(noBody->dirty);
}

TEST_F(Messages, StateSelectionAndRounding) {
    auto make = [](int32_t id) {
        auto o = std::make_shared<FakeObject>();
        o->id = id;
        return o;
    };
    // Six objects, each differing in what decides selection. The ids 1 to 6 make the result
    // readable as a list of who was taken.
    auto sleepingClean = make(1);
    sleepingClean->body = true;
    sleepingClean->sleeping = true;
    auto sleepingDirty = make(2);
    sleepingDirty->body = true;
    sleepingDirty->sleeping = true;
    sleepingDirty->dirty = true;
    sleepingDirty->px = 2.5;
    sleepingDirty->py = -2.5;
    auto attached = make(3);
    attached->body = true;
    attached->attached = true;
    attached->px = 50;
    auto cleanNoBody = make(4);
    auto otherPlayers = make(5);
    otherPlayers->body = true;
    otherPlayers->mine = false;
    auto tileOnly = make(6);
    tileOnly->dirty = true;
    tileOnly->tileRot = -89.5;

    PeerMsgState::Sources pawns = {sleepingClean, sleepingDirty, attached, cleanNoBody, otherPlayers, tileOnly};
    PeerMsgState state(1, nullptr, pawns);
    // Left out are 1 (asleep and clean), 4 (no body and clean) and 5 (awake, but not this
    // player's). The rest keep the order of the sources.
    EXPECT_EQ(*state.eid, (std::vector<int32_t>{2, 3, 6}));
    // Halves round upwards, not away from zero: 2.5 gives 3, but -2.5 gives -2 in y and -89.5
    // gives -89 in r. The attached object sends 0 for x although its body is at 50.
    EXPECT_EQ(*state.x, (std::vector<int32_t>{3, 0, 0}));
    EXPECT_EQ(*state.y, (std::vector<int32_t>{-2, 0, 0}));
    // An object without a body takes its rotation from the tile, which is where the -89 of the
    // last entry comes from.
    EXPECT_EQ(*state.r, (std::vector<int32_t>{0, 0, -89}));
    EXPECT_FALSE(sleepingDirty->dirty);
}

TEST_F(Messages, TextForms) {
    // The spawn text shows just class, entity, pawn flag and attachment, leaving out position and
    // speed. The other two give only their class name.
    EXPECT_EQ(PeerMsgSpawn(3, -2, true, 0, 0, 0, 0, 0, 0, 9).toString(), "[PeerMsgSpawn] cid:3 eid:-2 pawn:true attached:9");
    EXPECT_EQ(PeerMsgEvent(1, 1).toString(), "PeerMsgEvent");
    EXPECT_EQ(PeerMsg(1, 1).toString(), "PeerMsg");
}

// The schema lists the fields in the order in which they are written, so swapping two of them
// changes the format as well as this table. The checksums are literals, so a change to one of them
// shows up here. The two rows marked final are the classes whose wire identifier is 0.
TEST_F(Messages, SchemasDescribeTheWireLayout) {
    Serializer s;
    struct Row {
        serial::SerializablePtr obj;
        const char* names;
        const char* types;
        bool final;
        int32_t checkSum;
    };
    const Row rows[] = {
        {std::make_shared<PeerMsg>(serial::Blank{}), "msgType,levelId,data", "PInt,PInt,PBytes", true, 212285067},
        {std::make_shared<PeerMsgPayload>(serial::Blank{}), "", "", false, 1331224267},
        {std::make_shared<PeerMsgEvent>(serial::Blank{}), "event,value", "PInt,PInt", false, 703975545},
        {std::make_shared<PeerMsgKeypress>(serial::Blank{}), "keyCode,charCode,down", "PInt,PInt,PBool", false, -629823761},
        {std::make_shared<PeerMsgMouseClick>(serial::Blank{}), "event,global,entityId", "PInt,PBool,PInt", false, -1468312986},
        {std::make_shared<PeerMsgMouseMove>(serial::Blank{}), "f,x,y,sx,sy", "PInt,PInt,PInt,PInt,PInt", false, 882777756},
        {std::make_shared<PeerMsgSharedVal>(serial::Blank{}), "entity,index,value", "PInt,PInt,PInt", false, -729872115},
        {std::make_shared<PeerMsgSpawnReq>(serial::Blank{}), "classId,x,y,v", "PInt,PInt,PInt,PInt", false, 327484142},
        {std::make_shared<PeerMsgSpawn>(serial::Blank{}), "classId,entityId,pawn,x,y,vx,vy,r,v,attach",
         "PInt,PInt,PBool,PInt,PInt,PFloat,PFloat,PInt,PInt,PInt", false, -737254613},
        {std::make_shared<PeerMsgState>(serial::Blank{}), "f,eid,x,y,av,r",
         "PInt,PArray(PInt),PArray(PInt),PArray(PInt),PArray(PFloat),PArray(PInt)", false, -378345150},
        {std::make_shared<serial::Schema>(serial::Blank{}), "isFinal,fieldsNames,fieldsTypes",
         "PBool,PArray(PString),PArray(PEnum(serial.PropTypeDesc))", true, -41726998},
    };
    // Names and types are parallel arrays, joined here with commas so that a row can be compared
    // as two strings. An empty schema, like that of PeerMsgPayload, gives two empty strings.
    for (const Row& row : rows) {
        auto schema = row.obj->getSerializeSchema();
        std::string names, types;
        for (size_t i = 0; i < schema->fieldsNames->size(); ++i) {
            if (i) {
                names += ',';
                types += ',';
            }
            names += *(*schema->fieldsNames)[i];
            types += (*schema->fieldsTypes)[i]->toString();
        }
        EXPECT_EQ(names, row.names) << row.obj->toString();
        EXPECT_EQ(types, row.types) << row.obj->toString();
        EXPECT_EQ(schema->isFinal, row.final) << row.obj->toString();
        EXPECT_EQ(schema->get_checkSum(), row.checkSum) << row.obj->toString();
    }
}

}  // namespace
