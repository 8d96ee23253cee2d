#pragma once
// Settings of a Text Compare node: the comparison (written on each click and
// at commit) and the A text used until one arrives (written at commit). The
// buttons stand in the order equal, A contains B, B contains A, starts with;
// the modes they store are 0, 1, 3, 2.

#include <memory>
#include <string>

#include "logic/data/TextCompare.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class TextCompareProperties : public NodePanel<logic::data::TextCompare> {
public:
    static std::shared_ptr<TextCompareProperties> create(const std::shared_ptr<logic::data::TextCompare>& node);

    std::shared_ptr<widgets::InputText> haystack;
    std::shared_ptr<widgets::RadioButton> match, containsStr, containsRev, startsWith;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "TextCompareProperties"; }

private:
    friend class NodePanel<logic::data::TextCompare>;
    TextCompareProperties() = default;
};

}  // namespace ui::nodeproperties
