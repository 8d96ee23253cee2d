/*
 * Ties the shared key-and-type panel to two node types; each class adds its create function, class
 * name and construction rights, while populate, update and commit come from StoragePanel.
 */
#pragma once
// The settings panels of the Save and Cloud nodes (see StoragePanel).

#include <memory>
#include <string>

#include "logic/logic/CloudStorage.h"
#include "logic/logic/Storage.h"
#include "ui/nodeproperties/StoragePanel.h"

namespace ui::nodeproperties {

class StorageProperties : public StoragePanel<logic::logic::Storage> {
public:
    static std::shared_ptr<StorageProperties> create(const std::shared_ptr<logic::logic::Storage>& node);
    std::string className() const override { return "StorageProperties"; }

private:
    // Names the NodePanel of this same node type; with another argument the base could not reach
    // the private constructor.
    friend class NodePanel<logic::logic::Storage>;
    StorageProperties() = default;
};

class CloudStorageProperties : public StoragePanel<logic::logic::CloudStorage> {
public:
    static std::shared_ptr<CloudStorageProperties> create(const std::shared_ptr<logic::logic::CloudStorage>& node);
    std::string className() const override { return "CloudStorageProperties"; }

private:
    friend class NodePanel<logic::logic::CloudStorage>;
    CloudStorageProperties() = default;
};

}  // namespace ui::nodeproperties
