/*
 * Each create passes its node and a fixed string to make; the fields and their saving are
 * inherited from StoragePanel.
 */
#include "ui/nodeproperties/StorageProperties.h"

namespace ui::nodeproperties {

std::shared_ptr<StorageProperties> StorageProperties::create(const std::shared_ptr<logic::logic::Storage>& node) {
    return make<StorageProperties>(node, "Save");
}

std::shared_ptr<CloudStorageProperties> CloudStorageProperties::create(
    const std::shared_ptr<logic::logic::CloudStorage>& node) {
    return make<CloudStorageProperties>(node, "Cloud");
}

}  // namespace ui::nodeproperties
