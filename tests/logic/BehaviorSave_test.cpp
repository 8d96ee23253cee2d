// Saving and version checks of a behaviour set against a loopback back end.
#include <gtest/gtest.h>

#include <optional>

#include "Probe.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "events/VersionCheckEvent.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "model/BehaviorComponent.h"
#include "server/BackendFixture.h"
#include "util/Codec.h"
#include "util/Log.h"

namespace {

using Json = logic::Node::Json;

struct SaveTest : backend::BackendFixture {
    std::shared_ptr<core::EntityClass> cls;
    std::shared_ptr<model::BehaviorComponent> set;
    void SetUp() override {
        BackendFixture::SetUp();
        BuilderState::bundled = false;
        logictest::registerKinds();
        cls = core::EntityClass::create(nullptr, 1);
        // The set is built for the class and then handed to it; the fixture keeps its own pointer
        // so that the tests can reach it directly.
        set = std::make_shared<model::BehaviorComponent>(cls);
        cls->behaviorComponent = set;
    }
    void TearDown() override {
        set->cleanup();
        // The permission is static and would otherwise carry over into later tests.
        core::Perms::setCanSave(false);
        BackendFixture::TearDown();
    }
};

TEST_F(SaveTest, FirstSaveCreatesLaterSavesUpdate) {
    core::Perms::setCanSave(true);
    auto a = logictest::Probe::make(cls, nullptr);
    a->behaviorType = logictest::Probe::PATH;
    set->nodes[a] = true;
    // The first reply assigns id 31, and the second save must build its path from it.
    http.reply("/api/behavior/new", 200, R"({"id": 31, "version": 2})", "application/json");
    http.reply("/api/behavior/31/update", 200, R"({"version": 3})", "application/json");

    EXPECT_EQ(set->save(9), 1);
    // save() returns the node count at once, while the reply comes in during pumping. The client
    // pointer going null marks the end of the request; id and version are read only after that.
    pumpUntil([&] { return set->saveRestClient == nullptr; });
    EXPECT_EQ(set->id, 31);
    EXPECT_EQ(set->version, 2);
    EXPECT_EQ(set->save(9), 1);
    pumpUntil([&] { return set->saveRestClient == nullptr; });
    EXPECT_EQ(set->version, 3);

    auto requests = http.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/behavior/new");
    EXPECT_EQ(requests[1].path, "/api/behavior/31/update");
    // The graph has not changed since the second save, so its envelope now gives the same text
    // that was sent.
    const std::string data = set->envelope().dump();
    EXPECT_EQ(requests[1].body, "entity_class_id=9&data=" + util::urlEncode(data));
}

TEST_F(SaveTest, VersionCheckAsksTheBackEnd) {
    set->id = 31;
    set->version = 4;
    http.reply("/api/behavior/31/version", 200, "5", "application/json");
    // Empty until the event arrives, which tells no answer yet from an answer of false.
    std::optional<bool> needs;
    set->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, [&](display::Event& e) {
        needs = static_cast<events::VersionCheckEvent&>(e).needsUpdate;
    });
    set->checkVersion();
    pumpUntil([&] { return needs.has_value(); });
    // The back end answers 5 and the set holds 4, so an update is due.
    EXPECT_TRUE(*needs);
    EXPECT_EQ(set->versionRestClient, nullptr);
}

}  // namespace
