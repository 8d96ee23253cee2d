/*
 * Fills the node registry by binding each kind's PATH to a function that calls that kind's own
 * create. The registry then hands back a plain Node pointer, whatever the concrete type.
 */
#include "logic/triggers/Kinds.h"

#include "logic/gameflow/FrameRate.h"
#include "logic/gameflow/Link.h"
#include "logic/gameflow/NextLevel.h"
#include "logic/gameflow/Pause.h"
#include "logic/gameflow/RestartGame.h"
#include "logic/gameflow/UserInfo.h"
#include "logic/multiplayer/PlayerCheck.h"
#include "logic/multiplayer/PlayerCount.h"
#include "logic/multiplayer/SharedValue.h"
#include "logic/triggers/Always.h"
#include "logic/triggers/Collision.h"
#include "logic/triggers/Controller.h"
#include "logic/triggers/InView.h"
#include "logic/triggers/Keyboard.h"
#include "logic/triggers/MouseClick.h"
#include "logic/triggers/MouseMove.h"
#include "logic/triggers/Once.h"
#include "logic/triggers/Proximity.h"
#include "logic/triggers/ProximityNape.h"
#include "logic/triggers/Shake.h"
#include "logic/triggers/Timer.h"

namespace logic::triggers {

namespace {
// K must offer a PATH and a static create that takes the class and the record and returns a shared
// pointer convertible to Node. The lambda captures nothing, so it holds no state between calls.
template <class K>
void add() {
    Node::registerKind(K::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(K::create(cls, record));
    });
}
}  // namespace

// A new kind needs a line here and its header above. The gameflow and multiplayer prefixes resolve
// through the enclosing logic namespace.
void Kinds::registerAll() {
    add<Always>();
    add<Once>();
    add<Timer>();
    add<Keyboard>();
    add<Controller>();
    add<Shake>();
    add<MouseClick>();
    add<MouseMove>();
    add<InView>();
    add<Proximity>();
    add<Collision>();
    add<ProximityNape>();
    add<gameflow::FrameRate>();
    add<gameflow::Pause>();
    add<gameflow::NextLevel>();
    add<gameflow::RestartGame>();
    add<gameflow::Link>();
    add<gameflow::UserInfo>();
    add<multiplayer::PlayerCount>();
    add<multiplayer::PlayerCheck>();
    add<multiplayer::SharedValue>();
}

}  // namespace logic::triggers
