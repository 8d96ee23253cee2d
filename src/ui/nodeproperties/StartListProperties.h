/*
 * Binds the shared start-list panel to its two node types: each class fixes the template argument,
 * a class name and a create function, while the editing is inherited from StartListPanel.
 */
#pragma once
// The settings panels of the Number List and Text List nodes (see StartListPanel).

#include <memory>
#include <string>

#include "logic/data/NumberList.h"
#include "logic/data/TextList.h"
#include "ui/nodeproperties/StartListPanel.h"

namespace ui::nodeproperties {

class NumberListProperties : public StartListPanel<logic::data::NumberList> {
public:
    static std::shared_ptr<NumberListProperties> create(const std::shared_ptr<logic::data::NumberList>& node);
    std::string className() const override { return "NumberListProperties"; }

private:
    // The constructor is private, so this gives the base for the same node type the access it
    // needs to construct the panel.
    friend class NodePanel<logic::data::NumberList>;
    NumberListProperties() = default;
};

class TextListProperties : public StartListPanel<logic::data::TextList> {
public:
    static std::shared_ptr<TextListProperties> create(const std::shared_ptr<logic::data::TextList>& node);
    std::string className() const override { return "TextListProperties"; }

private:
    friend class NodePanel<logic::data::TextList>;
    TextListProperties() = default;
};

}  // namespace ui::nodeproperties
