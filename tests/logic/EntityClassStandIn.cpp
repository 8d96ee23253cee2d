// The least of an object class that the engine's tests need while the
// object-class library is not built: construction and the text form.
#include "core/EntityClass.h"
#include "display/BitmapData.h"
#include "logic/hud/UINode.h"
#include "model/BehaviorComponent.h"
#include "core/MailboxList.h"

namespace core {

EntityClass::EntityClass(std::shared_ptr<display::BitmapData>, int32_t layer) {
    bgGlobalLayer = layer == 0;
    uiGlobalLayer = layer == 2;
}

EntityClass::~EntityClass() = default;

std::shared_ptr<EntityClass> EntityClass::create(std::shared_ptr<display::BitmapData> bitmapData, int32_t layer) {
    return std::make_shared<EntityClass>(std::move(bitmapData), layer);
}

std::optional<std::string> EntityClass::set_name(const std::optional<std::string>& value) {
    _name = value;
    return value;
}

std::string EntityClass::toString() const { return "[EntityClass] " + _name.value_or("null"); }

}  // namespace core
