#pragma once
// Property nodes on real placed objects of a headless level: a class per test,
// nodes made by class path from records, and a sink joined to every output
// that records what each output sends.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LevelStub.h"
#include "core/NapePhysics.h"
#include "logic/Link.h"
#include "logic/Port.h"
#include "logic/properties/PropertyKinds.h"
#include "model/BehaviorComponent.h"
#include "physics/Body.h"
#include "physics/Polygon.h"
#include "support/SignalSink.h"

namespace propstest {

using core::Entity;
using core::EntityClass;
using Json = logic::Node::Json;

using testsupport::Sent;
using testsupport::Sink;

class PropsTest : public coretest::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        logic::properties::PropertyKinds::registerAll();
        cls = makeClass(1, "Hero");
        cls->behaviorComponent = std::make_shared<model::BehaviorComponent>(cls);
    }
    void TearDown() override {
        for (auto& n : nodes) n->cleanup();
        nodes.clear();
        sinks.clear();
        if (cls->behaviorComponent) cls->behaviorComponent->cleanup();
        logic::Node::cleanupAll();
        LevelFixture::TearDown();
    }

    // A node of the kind; with `record`, from that saved record (port counts
    // taken from the kind's card when the record gives none).
    template <class Kind = logic::Node>
    std::shared_ptr<Kind> node(const std::string& path, const Json* record = nullptr,
                               const std::shared_ptr<EntityClass>& owner = nullptr) {
        auto n = logic::Node::create(path, owner ? owner : cls, record);
        EXPECT_TRUE(n) << path;
        nodes.push_back(n);
        sinks[n.get()] = Sink::attachTo(*n);
        return std::dynamic_pointer_cast<Kind>(n);
    }
    std::vector<Sent>& sent(const std::shared_ptr<logic::Node>& n) { return sinks.at(n.get())->sent; }

    static Json record(int32_t nIn, int32_t nOut, const Json& settings = Json::object()) {
        return testsupport::nodeRecord(nIn, nOut, settings);
    }

    // Gives the object a body wrapper over an engine body of the given type
    // holding one 32 x 32 box.
    std::shared_ptr<physics::Body> giveBody(const std::shared_ptr<Entity>& e, double x, double y,
                                            physics::BodyType type = physics::BodyType::DYNAMIC) {
        auto wrapper = std::make_shared<core::NapePhysics>(static_cast<int32_t>(x), static_cast<int32_t>(y));
        auto body = physics::Body::create(type, {x, y});
        body->addShape(physics::Polygon::create(physics::Polygon::box(32, 32)));
        wrapper->body = body;
        e->physics = wrapper;
        return body;
    }

    static logic::Value v(double d) { return d; }

    std::shared_ptr<EntityClass> cls;
    std::vector<std::shared_ptr<logic::Node>> nodes;
    std::map<logic::Node*, std::shared_ptr<Sink>> sinks;
};

}  // namespace propstest
