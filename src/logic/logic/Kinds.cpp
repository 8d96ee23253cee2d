#include "logic/logic/Kinds.h"

#include "logic/logic/Value.h"
#include "logic/data/ClipboardCopy.h"
#include "logic/data/TextCase.h"
#include "logic/data/TextCompare.h"
#include "logic/data/TextLength.h"
#include "logic/data/TextSanitize.h"
#include "logic/data/ToNumber.h"
#include "logic/logic/CloudStorage.h"
#include "logic/logic/DeviceCheck.h"
#include "logic/logic/Ease.h"
#include "logic/logic/Expression.h"
#include "logic/logic/Function.h"
#include "logic/logic/Random.h"
#include "logic/logic/Repeater.h"
#include "logic/logic/Storage.h"

namespace logic::logic {

namespace {
template <class Kind>
void registerData() {
    Node::registerKind(Kind::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(Kind::create(cls, record));
    });
}
}  // namespace

void Kinds::registerAll() {
    Node::registerKind(Value::PATH, [](const std::weak_ptr<core::EntityClass>& cls, const Node::Json* record) {
        return std::static_pointer_cast<Node>(Value::create(cls, record));
    });
    registerData<Random>();
    registerData<Repeater>();
    registerData<Function>();
    registerData<Ease>();
    registerData<Expression>();
    registerData<DeviceCheck>();
    registerData<Storage>();
    registerData<CloudStorage>();
    registerData<data::TextCase>();
    registerData<data::TextCompare>();
    registerData<data::TextLength>();
    registerData<data::TextSanitize>();
    registerData<data::ToNumber>();
    registerData<data::ClipboardCopy>();
}

}  // namespace logic::logic
