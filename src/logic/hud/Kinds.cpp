/*
 * Ties each HUD node class to its PATH, so that a node can be built from that string.
 */
#include "logic/hud/Kinds.h"

#include "logic/hud/Alert.h"
#include "logic/hud/Bar.h"
#include "logic/hud/Cursor.h"
#include "logic/hud/Label.h"

namespace logic::hud {

namespace {
// K needs a PATH and a static create returning a shared pointer to a class derived from Node.
template <class K>
void addHudKind() {
    Node::registerKind(K::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(K::create(cls, record));
    });
}
}  // namespace

void Kinds::registerAll() {
    addHudKind<Label>();
    addHudKind<Alert>();
    addHudKind<Bar>();
    addHudKind<Cursor>();
}

}  // namespace logic::hud
