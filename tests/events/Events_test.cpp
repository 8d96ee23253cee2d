/*
 * Pins down how the events behave from outside: the text behind the type constants, the fields and
 * flags a constructor sets, what clone() carries over, and how a dispatcher hands an event to a
 * listener. The clone test makes one shared payload of each kind and compares pointers afterwards,
 * so a clone that copied its payload would fail. The last test joins the pieces by sending one
 * event object twice through a dispatcher.
 */
#include <gtest/gtest.h>

#include "display/EventDispatcher.h"
#include "events/AudioEvent.h"
#include "events/BuilderEvent.h"
#include "events/DespawnEvent.h"
#include "events/EditNotesEvent.h"
#include "events/EntityClassEvent.h"
#include "events/InheritanceEvent.h"
#include "events/LevelSaveEvent.h"
#include "events/ModeChangedEvent.h"
#include "events/ReloadDataEvent.h"
#include "events/RtcEvent.h"
#include "events/SoundSelectEvent.h"
#include "events/SpawnEvent.h"
#include "events/VersionCheckEvent.h"

// The payload classes are owned elsewhere; the events only carry references.
namespace core {
// make_shared needs complete types, so forward declarations would not compile here. The tests
// compare addresses and never look inside the objects, so empty bodies are enough.
class Entity {};
class EntityClass {};
}  // namespace core
namespace game {
class Level {};
}  // namespace game
namespace assets {
class VantSound {};
}  // namespace assets

namespace {

using namespace events;

TEST(Events, TypeConstants) {
    struct Case {
        const char* constant;
        const char* value;
    } cases[] = {
        {SoundSelectEvent::SOUND_SELECTED, "SoundSelected"},
        {InheritanceEvent::UPDATE, "Update"},
        {DespawnEvent::DESPAWNED, "Despawned"},
        {ReloadDataEvent::LEVEL_RELOAD_COMPLETE, "levelReloadComplete"},
        {ReloadDataEvent::GAME_RELOAD_COMPLETE, "gameReloadComplete"},
        {EntityClassEvent::BEHAVIORS_ADDED, "addBehaviors"},
        {EntityClassEvent::GLOBAL_CHANGED, "globalChanged"},
        {EntityClassEvent::PHYSICS_CHANGED, "physicsChanged"},
        {EntityClassEvent::BITMAP_CHANGED, "bitmapChanged"},
        {EntityClassEvent::BITMAP_BOUNDS_CHANGED, "bitmapBoundsChanged"},
        {EntityClassEvent::GAME_LAYER_REMOVED, "gameLayerRemoved"},
        {EntityClassEvent::GAME_LAYER_ADDED, "gameLayerAdded"},
        {LevelSaveEvent::LEVEL_SAVED, "levelSaved"},
        {ModeChangedEvent::MODE_CHANGED, "modeChanged"},
        {AudioEvent::SOUND_LOADED, "SoundLoaded"},
        {VersionCheckEvent::VERSION_CHECK_COMPLETE, "VersionCheckComplete"},
        {EditNotesEvent::EDIT_NOTES, "editNodes"},
        {RtcEvent::P2P_CONNECT, "p2pConnect"},
        {RtcEvent::P2P_DISCONNECT, "p2pDisconnect"},
        {RtcEvent::PEER_JOINED_LEVEL, "peerJoinedLevel"},
        {RtcEvent::PEER_LEFT_LEVEL, "peerLeftLevel"},
        {SpawnEvent::SPAWNED, "spawned"},
    };
    // EXPECT_STREQ compares characters, while EXPECT_EQ on two const char* would compare
    // addresses. The texts are spelt out because they do not follow from the constant names:
    // BEHAVIORS_ADDED is "addBehaviors".
    for (const auto& c : cases) EXPECT_STREQ(c.constant, c.value);
}

TEST(Events, ConstructorsAndDefaults) {
    SoundSelectEvent s("Boom", "https://a.invalid/boom.ogg");
    EXPECT_EQ(s.soundName, "Boom");
    EXPECT_EQ(s.soundURL, "https://a.invalid/boom.ogg");
    EXPECT_EQ(s.get_type(), "SoundSelected");
    EXPECT_NE(s.get_type(), "soundSelected");
    // The first event lives on the stack and the other three come from new, so the loop deletes
    // all but &s. The lone true given to VersionCheckEvent sets needsUpdate and must leave both
    // flags false.
    for (const display::Event* e : std::initializer_list<const display::Event*>{
             &s, new ModeChangedEvent(), new AudioEvent(nullptr), new VersionCheckEvent(true)}) {
        EXPECT_FALSE(e->get_bubbles());
        EXPECT_FALSE(e->get_cancelable());
        if (e != &s) delete e;
    }
    BuilderEvent login("login", nullptr);
    // any_cast throws unless the stored type matches exactly, so this passes when the null was
    // stored as a std::nullptr_t value and fails if data was left empty.
    EXPECT_EQ(std::any_cast<std::nullptr_t>(login.data), nullptr);
}

TEST(Events, ClonesKeepTypeFlagsAndTheSamePayload) {
    auto entity = std::make_shared<core::Entity>();
    auto cls = std::make_shared<core::EntityClass>();
    auto level = std::make_shared<game::Level>();
    auto sound = std::make_shared<assets::VantSound>();
    auto shared = std::make_shared<int>(0xFF00FF00);

    // clone() is called on a temporary that dies at the end of the statement, so the result has to
    // stand on its own; c1 is read again at the end of the test.
    auto c1 = ReloadDataEvent(ReloadDataEvent::LEVEL_RELOAD_COMPLETE, true, false).clone();
    EXPECT_EQ(c1->get_type(), "levelReloadComplete");
    EXPECT_TRUE(c1->get_bubbles());
    auto c2 = std::dynamic_pointer_cast<BuilderEvent>(BuilderEvent("color", shared).clone());
    // A clone() that returned a plain base event would make the cast null, and stopping here
    // avoids reading data through it.
    ASSERT_TRUE(c2);
    EXPECT_EQ(c2->get_type(), "color");
    EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(c2->data), shared);
    auto c3 = std::dynamic_pointer_cast<VersionCheckEvent>(VersionCheckEvent(true, false, true).clone());
    EXPECT_TRUE(c3->needsUpdate);
    EXPECT_TRUE(c3->get_cancelable());
    EXPECT_EQ(std::dynamic_pointer_cast<DespawnEvent>(DespawnEvent(entity).clone())->entity, entity);
    EXPECT_EQ(std::dynamic_pointer_cast<SpawnEvent>(SpawnEvent(entity).clone())->entity, entity);
    EXPECT_EQ(std::dynamic_pointer_cast<InheritanceEvent>(InheritanceEvent(cls).clone())->entityClass, cls);
    EXPECT_EQ(std::dynamic_pointer_cast<LevelSaveEvent>(LevelSaveEvent(level).clone())->level, level);
    EXPECT_EQ(std::dynamic_pointer_cast<AudioEvent>(AudioEvent(sound).clone())->vSound, sound);
    auto rtc = std::dynamic_pointer_cast<RtcEvent>(RtcEvent("p2pConnect", "peer-7").clone());
    EXPECT_EQ(rtc->get_type(), "p2pConnect");
    EXPECT_EQ(rtc->peer, "peer-7");
    auto snd = std::dynamic_pointer_cast<SoundSelectEvent>(SoundSelectEvent("n", "u").clone());
    EXPECT_EQ(snd->soundName, "n");
    EXPECT_EQ(snd->soundURL, "u");
    EXPECT_EQ(EntityClassEvent("anything").clone()->get_type(), "anything");
    EXPECT_EQ(EditNotesEvent().clone()->get_type(), "editNodes");
    EXPECT_EQ(ModeChangedEvent().clone()->get_type(), "modeChanged");
    EXPECT_FALSE(c1->get_target());
}

TEST(Events, RedispatchedEventReachesTheListenerWithItsPayload) {
    auto sender = std::make_shared<display::EventDispatcher>();
    std::vector<bool> seen;
    sender->addEventListener(VersionCheckEvent::VERSION_CHECK_COMPLETE, display::Listener([&](display::Event& e) {
        // The cast is unchecked, so the clone sent by the second dispatch must itself be a
        // VersionCheckEvent, or this would read a field that is not there.
        seen.push_back(static_cast<VersionCheckEvent&>(e).needsUpdate);
    }));
    VersionCheckEvent e(true);
    sender->dispatchEvent(e);
    sender->dispatchEvent(e);  // sent as a clone the second time
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

}  // namespace
