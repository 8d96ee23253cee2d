/*
 * Links each kind's PATH string to a function that builds such a node from a class and a saved
 * record. One call stores the full-screen switch and then registers the kinds one after another.
 */
#include "logic/components/Kinds.h"

#include "logic/components/Ad.h"
#include "logic/components/Attachment.h"
#include "logic/components/Calendar.h"
#include "logic/components/Clock.h"
#include "logic/components/Destroyer.h"
#include "logic/components/Emitter.h"
#include "logic/components/ExitGame.h"
#include "logic/components/FullScreen.h"
#include "logic/components/GameCenter.h"
#include "logic/components/Impulse.h"
#include "logic/components/Mailbox.h"
#include "logic/components/Message.h"
#include "logic/components/Motor.h"
#include "logic/components/PointAt.h"
#include "logic/components/Prox2.h"
#include "logic/components/RayCast.h"
#include "logic/components/SoundEffect.h"
#include "logic/components/Spawn.h"
#include "logic/components/Spawn2.h"
#include "logic/components/View.h"

namespace logic::components {

namespace {
// K needs a static PATH and a static create. A kind derived from another must declare its own:
// without them, Motor would inherit Impulse::PATH and Impulse::create and be registered as an
// Impulse.
template <class K>
void add() {
    Node::registerKind(K::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(K::create(cls, record));
    });
}
}  // namespace

void Kinds::registerAll(FullScreen::Toggle toggleFullscreen) {
    // Assigned even when the argument is left out, so a later call without a switch removes the
    // earlier one.
    FullScreen::toggleFullscreen = std::move(toggleFullscreen);
    add<View>();
    add<PointAt>();
    add<Ad>();
    add<Spawn2>();
    add<Spawn>();
    add<Attachment>();
    add<Emitter>();
    add<SoundEffect>();
    add<Message>();
    add<Mailbox>();
    add<Prox2>();
    add<RayCast>();
    add<Impulse>();
    add<Motor>();
    add<Destroyer>();
    add<ExitGame>();
    add<FullScreen>();
    add<Calendar>();
    add<Clock>();
    add<GameCenter>();
}

}  // namespace logic::components
