/*
 * Fills the node registry with one factory per property kind, keyed by the kind's PATH, so a node
 * can be made from its path alone.
 */
#include "logic/properties/PropertyKinds.h"

#include "logic/properties/Alpha.h"
#include "logic/properties/Animation.h"
#include "logic/properties/Blending.h"
#include "logic/properties/Colors.h"
#include "logic/properties/CustomProperty.h"
#include "logic/properties/Enabled.h"
#include "logic/properties/Extractor.h"
#include "logic/properties/Flip.h"
#include "logic/properties/Material.h"
#include "logic/properties/Physics.h"
#include "logic/properties/Position.h"
#include "logic/properties/Rotation.h"
#include "logic/properties/Scale.h"
#include "logic/properties/Shader.h"

namespace logic::properties {

namespace {
// Kind needs a static PATH and a static make with these two parameters; the lambda captures
// nothing.
template <class Kind>
void add() {
    Node::registerKind(Kind::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return Kind::make(cls, record);
    });
}
}  // namespace

// A kind left out here cannot be made by its path, so a new one needs its own line.
void PropertyKinds::registerAll() {
    add<Position>();
    add<Rotation>();
    add<Scale>();
    add<Alpha>();
    add<Colors>();
    add<Blending>();
    add<Flip>();
    add<Enabled>();
    add<Physics>();
    add<Material>();
    add<Animation>();
    add<CustomProperty>();
    add<Extractor>();
    add<Shader>();
}

}  // namespace logic::properties
