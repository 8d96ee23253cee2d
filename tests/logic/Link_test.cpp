/*
 * Checks the rules by which links are accepted, refused, ordered, recorded and released. A pending
 * link has one end set and is offered ports through setTargetPort; mouseUpHandler then either
 * completes it and writes a history record, or cleans it up when there is no target. Several tests
 * also read the log, because a plain false does not tell which rule refused. Link::pendingLink and
 * Link::random are static and so outlive a single link.
 */
#include "Fixture.h"

#include "model/BehaviorHistory.h"

using namespace logictest;
using logic::Link;
using logic::Port;

TEST_F(GraphTest, PortTypeCompatibility) {
    auto a = probe("A"), b = probe("B");
    auto& out = *a->outputs[0];
    auto& in = *b->inputs[0];
    struct Case {
        int32_t outType, inType;
        bool ok;
    };
    // Equal types fit. Beyond that, an input of type 5 takes 3 and 4, and an input of type 1 takes
    // 2. The relation has a direction: 2 into 1 works, 1 into 2 does not.
    const Case cases[] = {{2, 1, true}, {1, 2, false}, {3, 5, true}, {4, 3, false},
                          {4, 5, true}, {5, 5, true},  {5, 3, false}, {1, 1, true}};
    for (const auto& c : cases) {
        out.dataType = c.outType;
        in.dataType = c.inType;
        EXPECT_EQ(Port::arePortTyesCompatible(out, in), c.ok) << c.outType << "->" << c.inType;
        // Swapping the arguments must not swap the direction of the check, so the function has to
        // find out itself which port is the output.
        EXPECT_EQ(Port::arePortTyesCompatible(in, out), c.ok) << "either order";
    }
}

TEST_F(GraphTest, PendingLinkJoiningRules) {
    auto a = probe("A"), b = probe("B");
    a->inputs[0]->passThrough = false;

    {  // input -> output of the same node: always refused
        auto l = std::make_shared<Link>();
        l->input = a->inputs[0];
        EXPECT_FALSE(l->setTargetPort(a->outputs[0]));
    }
    {  // output -> own non-pass-through input: accepted; pass-through: refused
        auto l = std::make_shared<Link>();
        l->output = a->outputs[0];
        EXPECT_TRUE(l->setTargetPort(a->inputs[0]));
        a->inputs[0]->passThrough = true;
        // Passing null succeeds and drops the target accepted above, so the next offer starts from
        // an open end.
        EXPECT_TRUE(l->setTargetPort(nullptr));
        EXPECT_FALSE(l->setTargetPort(a->inputs[0]));
        EXPECT_EQ(l->targetPort.lock(), nullptr);
        // same direction as the set end: refused
        EXPECT_FALSE(l->setTargetPort(b->outputs[0]));
    }
    {  // a second link between joined ports
        join(a, 0, b, 0);
        util::log::Capture cap;
        // join() has already linked these two ports, so the offer fails although the ports
        // themselves would fit.
        auto l = std::make_shared<Link>();
        l->output = a->outputs[0];
        EXPECT_FALSE(l->setTargetPort(b->inputs[0]));
        EXPECT_TRUE(cap.contains("[ERROR] Cowardly refusing to duplicate link!"));
    }
}

TEST_F(GraphTest, ReleasingALink) {
    auto a = probe("A"), b = probe("B");
    auto history = cls->behaviorComponent->history;
    {
        util::log::Capture cap;
        auto l = std::make_shared<Link>();
        Link::pendingLink = l;
        l->output = a->outputs[0];
        // Without a target the release discards the link, so neither the port nor the history may
        // keep a trace of it.
        EXPECT_FALSE(l->mouseUpHandler());
        EXPECT_TRUE(cap.contains("target null on link mouse up - clean up"));
        EXPECT_EQ(Link::pendingLink, nullptr);
        EXPECT_TRUE(a->outputs[0]->links.empty());
        EXPECT_TRUE(history->history.empty());
    }
    // Dragged from the input end, dropped on the output: the same link.
    auto l = std::make_shared<Link>();
    l->input = b->inputs[0];
    ASSERT_TRUE(l->setTargetPort(a->outputs[0]));
    EXPECT_TRUE(l->mouseUpHandler());
    EXPECT_EQ(l->input.lock(), b->inputs[0]);
    EXPECT_EQ(l->output.lock(), a->outputs[0]);
    EXPECT_EQ(cls->behaviorComponent->links.count(l), 1u);
    ASSERT_EQ(history->history.size(), 1u);
    // The record names ports by text, not by pointer: the node's id, then i or o for the side,
    // then the index.
    const auto& rec = history->history[0];
    EXPECT_EQ(rec["command"], "addLinks");
    EXPECT_EQ(rec["links"], logic::Node::Json::array({{{"input_id", b->get_id() + "i0"},
                                                        {"output_id", a->get_id() + "o0"}}}));
}

TEST_F(GraphTest, LinkOrderFollowsTargetPinHeight) {
    auto src = probe("S");
    auto low = probe("low", 0, 300), second = probe("second", 0, 120), third = probe("third", 0, 120);
    // Joined in the order low, second, third, but kept by target height: 120, 120, 300. The two at
    // equal height stay in the order they were joined.
    auto l1 = join(src, 0, low, 0);
    auto l2 = join(src, 0, second, 0);
    auto l3 = join(src, 0, third, 0);
    const auto& links = src->outputs[0]->links;
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0], l2);
    EXPECT_EQ(links[1], l3);
    EXPECT_EQ(links[2], l1);
}

TEST_F(GraphTest, CanConnectAndCleanup) {
    auto a = probe("A"), b = probe("B");
    util::log::Capture cap;
    EXPECT_FALSE(Link::canConnect(nullptr, a->outputs[0]));
    EXPECT_TRUE(cap.contains("ERROR! attempted to check connection to null port!"));
    auto l = join(a, 0, b, 0);
    // The input is passed first here, and the existing link is still found.
    EXPECT_FALSE(Link::canConnect(b->inputs[0], a->outputs[0]));
    EXPECT_TRUE(cap.contains("WARN Cowardly refusing to duplicate link!"));

    // Emptied so that the counts below cover just the two cleanups. The second one logs again but
    // has nothing left to remove.
    cap.clear();
    l->cleanup();
    l->cleanup();
    EXPECT_EQ(cap.count("cleanup link:"), 2u);
    EXPECT_EQ(cap.count("link cleaned up"), 2u);
    EXPECT_TRUE(a->outputs[0]->links.empty());
    EXPECT_TRUE(cls->behaviorComponent->links.empty());

    // The first side popped out is kept; the later call does not replace it.
    l->popOut("input");
    l->popOut("output");
    EXPECT_EQ(l->poppedOut, "input");
}

TEST_F(GraphTest, LinkIdsAreUniqueAndNeverTheEmptyMapColour) {
    auto saved = Link::random;
    // 0.06528 times the id range of 1000000 is 65280, or 0x00FF00, the background colour of the
    // click map. The source never changes, so drawing again cannot help: the constructor must
    // reach a free id another way, and a different one for the second link.
    Link::random = [] { return 65280 / 1000000.0; };  // a source stuck on the reserved value
    auto a = std::make_shared<Link>();
    auto b = std::make_shared<Link>();
    // The hook is static, so it is put back before the checks and later links get the real source
    // again.
    Link::random = saved;
    EXPECT_NE(a->linkId, 65280);
    EXPECT_NE(b->linkId, 65280);
    EXPECT_NE(a->linkId, b->linkId);
    EXPECT_GE(a->linkId, 0);
    EXPECT_LT(a->linkId, 1000000);
}
