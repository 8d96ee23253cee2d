// What component nodes show on their status line in the behaviour editor, and
// the editor previews a removed node takes away.

#include "Fixture.h"
#include "logic/components/Attachment.h"
#include "logic/components/Emitter.h"
#include "logic/components/Prox2.h"
#include "logic/components/RayCast.h"
#include "logic/components/Spawn2.h"
#include "ui/GridPreviews.h"

namespace comptest {
namespace {

using logic::components::Attachment;
using logic::components::Emitter;
using logic::components::Prox2;
using logic::components::RayCast;
using logic::components::Spawn2;

class Statuses : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        holder = makeClass(1, "Holder");
        makeClass(2, "Coin");
    }
    std::shared_ptr<EntityClass> holder;
};

TEST_F(Statuses, ClassChoosingNodesNameTheirClass) {
    // Each kind's class setter with a known id, an unknown one and 0.
    struct Row {
        const char* path;
        const char* known;
        const char* unknown;
        const char* none;  // after id 0
    } rows[] = {
        {Spawn2::PATH, "Coin", "none", "none"},  // 0 is refused: the last class stays
        {Attachment::PATH, "Coin", "none", ""},
        {Prox2::PATH, "Coin", "", ""},
    };
    for (const auto& r : rows) {
        auto n = node(holder, r.path);
        auto set = [&](int32_t id) {
            if (auto s = std::dynamic_pointer_cast<Spawn2>(n)) s->set_entityClassId(id);
            if (auto a = std::dynamic_pointer_cast<Attachment>(n)) a->set_entityClassId(id);
            if (auto p = std::dynamic_pointer_cast<Prox2>(n)) p->set_targetClassId(id);
        };
        set(2);
        EXPECT_EQ(n->statusText(), r.known) << r.path;
        set(99);
        EXPECT_EQ(n->statusText(), r.unknown) << r.path;
        set(0);
        EXPECT_EQ(n->statusText(), r.none) << r.path;
    }
}

TEST_F(Statuses, SavedNodesShowTheirClassWhenLoaded) {
    auto spawn = node<Spawn2>(holder, Spawn2::PATH, record(Spawn2::PATH, {{"entityClassId", 2}}));
    EXPECT_EQ(spawn->statusText(), "Coin");
    auto prox = node<Prox2>(holder, Prox2::PATH, record(Prox2::PATH, {{"targetClassId", 2}}));
    EXPECT_EQ(prox->statusText(), "Coin");
    auto emitter = node<Emitter>(holder, Emitter::PATH, record(Emitter::PATH, {{"entityClassId", 2}}));
    EXPECT_EQ(emitter->statusText(), "Coin");
    // Undo or redo changed the id under the node: its state sync shows it.
    emitter->entityClassId = 1;
    emitter->syncState();
    EXPECT_EQ(emitter->statusText(), "Holder");
    emitter->entityClassId = 42;
    emitter->syncState();
    EXPECT_EQ(emitter->statusText(), "");
}

TEST_F(Statuses, ARemovedRayCastTakesTheRayPreviewAway) {
    auto ray = node<RayCast>(holder, RayCast::PATH);
    ui::GridPreviews::rayCastIndicator(120, -90);
    ASSERT_EQ(ui::GridPreviews::get_rayLength(), 120);
    ray->cleanup();
    EXPECT_EQ(ui::GridPreviews::get_rayLength(), 0);
    EXPECT_EQ(ui::GridPreviews::get_rayAngle(), 0);
}

}  // namespace
}  // namespace comptest
