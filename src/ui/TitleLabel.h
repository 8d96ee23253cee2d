#pragma once
// The label of window titles and hints (the behaviour and sprite editor
// titles, the grid's placement hint, a node's tag caption). It looks and acts
// exactly like the kit's label; it is a type of its own so those places can be
// told apart.

#include <memory>
#include <string>

#include "widgets/Label.h"

namespace ui {

class TitleLabel : public widgets::Label {
public:
    // The kit label's defaults for font size and sizing.
    static std::shared_ptr<TitleLabel> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                              const std::string& text = "");

    void addChildren() override;

    std::string className() const override { return "TitleLabel"; }

private:
    explicit TitleLabel(const std::string& text);
};

}  // namespace ui
