/*
 * Sets up the number kind of list node, leaving all the work to ListBlock.
 */
#include "logic/data/NumberList.h"

namespace logic::data {

std::shared_ptr<NumberList> NumberList::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<NumberList>(cls);
    n->build(PATH, "Number List", false, record);
    return n;
}

}  // namespace logic::data
