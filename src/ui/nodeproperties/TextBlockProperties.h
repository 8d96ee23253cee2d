#pragma once
// Settings of a Text node: its start text, written at commit.

#include <memory>
#include <string>

#include "logic/data/TextBlock.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class TextBlockProperties : public NodePanel<logic::data::TextBlock> {
public:
    static std::shared_ptr<TextBlockProperties> create(const std::shared_ptr<logic::data::TextBlock>& node);

    std::shared_ptr<widgets::TextArea> textValue;

    void populate() override;
    void commit() override;

    std::string className() const override { return "TextBlockProperties"; }

private:
    friend class NodePanel<logic::data::TextBlock>;
    TextBlockProperties() = default;
};

}  // namespace ui::nodeproperties
