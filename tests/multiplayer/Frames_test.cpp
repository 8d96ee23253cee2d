// States go over a channel that may reorder them: a state of an earlier frame
// that comes after a later one is not an object's newer word, whether the
// later one still waits or was handled already. Each object ends at the
// state of its latest frame, of two of one frame the later to come, x and y
// alike.

#include "ScriptedPeers.h"

#include <algorithm>
#include <vector>

namespace mptest {
namespace {

using server::PeerMsg;

// One state: its frame and the objects it names.
struct FramesSent {
    int32_t frame;
    std::vector<int32_t> ids;
};

struct FramesRow {
    const char* name;
    bool waits;  // the link is not open yet: both states wait
    FramesSent first, second;
    friend void PrintTo(const FramesRow& row, std::ostream* os) { *os << row.name; }
};

// Where a state of the frame puts the object: x and y apart, each telling
// the frame, the object and which of the two states said it, so that two
// states of one frame put it apart too.
int32_t framesX(int32_t frame, int32_t id, int nth) { return id * 100 + frame + nth * 50000; }
int32_t framesY(int32_t frame, int32_t id, int nth) { return 20000 + id * 100 + frame + nth * 50000; }

class FramesOutOfOrder : public Play, public ::testing::WithParamInterface<FramesRow> {
protected:
    void framed(const std::string& from, const FramesSent& sent, int nth) {
        auto s = std::make_shared<server::PeerMsgState>(sent.frame, nullptr, server::PeerMsgState::Sources{});
        for (int32_t id : sent.ids) {
            s->eid->push_back(id);
            s->x->push_back(framesX(sent.frame, id, nth));
            s->y->push_back(framesY(sent.frame, id, nth));
            s->av->push_back(0);
            s->r->push_back(0);
        }
        deliver(from, PeerMsg::ENTITY_STATE, s);
    }
};

TEST_P(FramesOutOfOrder, EachObjectEndsAtItsLatestFramesWord) {
    const auto& row = GetParam();
    loadLevel();
    auto other = place(crate, 81, "other", 240, 40);
    other->physics = std::make_shared<FakeBody>();
    other->updateNetworking();
    if (row.waits) {
        packageRtcReply(goodReply());
        mpc->connect();
        signal({{"type", "peers"}, {"peers", {{{"uuid", LOW}}}}});
    } else {
        connectTo({LOW});
    }
    inLevel(LOW);
    ping(LOW);
    framed(LOW, row.first, 0);
    framed(LOW, row.second, 1);
    if (row.waits) opens(LOW);
    EXPECT_EQ(waiting(LOW), 0u);
    for (const auto& o : {box, other}) {
        const int32_t id = o->get_id();
        SCOPED_TRACE(id);
        // The latest frame that names it; of two, the later to come.
        int32_t frame = -1;
        int nth = 0;
        for (int n = 0; n < 2; ++n) {
            const auto& sent = n == 0 ? row.first : row.second;
            if (std::count(sent.ids.begin(), sent.ids.end(), id) && sent.frame >= frame) {
                frame = sent.frame;
                nth = n;
            }
        }
        ASSERT_GE(frame, 0);
        const auto& states = std::static_pointer_cast<FakeBody>(o->physics)->states;
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back().x, framesX(frame, id, nth));
        EXPECT_EQ(states.back().y, framesY(frame, id, nth));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Play, FramesOutOfOrder,
    ::testing::Values(FramesRow{"WaitingOlderAfterNamingBoth", true, {12, {80, 81}}, {10, {80, 81}}},
                      FramesRow{"WaitingOlderAfterNamingOne", true, {12, {80, 81}}, {10, {80}}},
                      FramesRow{"WaitingOlderAfterNamingTheOther", true, {12, {80, 81}}, {10, {81}}},
                      FramesRow{"WaitingNewerAfterNamingOne", true, {10, {80, 81}}, {12, {80}}},
                      FramesRow{"WaitingSameFrameNamingOne", true, {12, {80, 81}}, {12, {81}}},
                      FramesRow{"WaitingSameFrameNamingBoth", true, {12, {80, 81}}, {12, {80, 81}}},
                      FramesRow{"HostKnownOlderAfterNamingBoth", false, {12, {80, 81}}, {10, {80, 81}}},
                      FramesRow{"HostKnownOlderAfterNamingOne", false, {12, {80, 81}}, {10, {80}}},
                      FramesRow{"HostKnownSameFrameNamingOne", false, {12, {80, 81}}, {12, {81}}},
                      FramesRow{"HostKnownSameFrameNamingBoth", false, {12, {80, 81}}, {12, {80, 81}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mptest
