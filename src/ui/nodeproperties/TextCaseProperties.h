#pragma once
// Settings of a Text Case node: upper case, lower case or first letter upper
// case; written on each click and at commit.

#include <memory>
#include <string>

#include "logic/data/TextCase.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class TextCaseProperties : public NodePanel<logic::data::TextCase> {
public:
    static std::shared_ptr<TextCaseProperties> create(const std::shared_ptr<logic::data::TextCase>& node);

    std::shared_ptr<widgets::RadioButton> upper, lower, ucfirst;

    void populate() override;
    void commit() override;
    // The first selected button's mode; none selected leaves the mode.
    void update();

    std::string className() const override { return "TextCaseProperties"; }

private:
    friend class NodePanel<logic::data::TextCase>;
    TextCaseProperties() = default;
};

}  // namespace ui::nodeproperties
