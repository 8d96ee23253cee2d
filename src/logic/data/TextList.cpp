/*
 * Creates the list node by handing its path and title to ListBlock's build().
 */
#include "logic/data/TextList.h"

namespace logic::data {

std::shared_ptr<TextList> TextList::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<TextList>(cls);
    n->build(PATH, "Text List", true, record);
    return n;
}

}  // namespace logic::data
