#pragma once
// The Bar node: a horizontal value bar over the game. A number on "value"
// fills the bar (below 0 counts as 0, above the maximum as full) and leaves by
// "out" limited to the maximum. Changing a setting, or a reset into the
// editor, draws the bar from the saved value "val" again.

#include <cstdint>
#include <memory>

#include "logic/hud/UINode.h"

namespace ui::hud {
class HUDProgressBar;
}

namespace logic::hud {

class Bar : public UINode {
public:
    using UINode::UINode;
    static constexpr const char* PATH = "logic.hud.Bar";
    static std::shared_ptr<Bar> create(const std::weak_ptr<core::EntityClass>& cls, const Json* record);

    int32_t get_max() const { return _max; }
    int32_t set_max(int32_t v);
    int32_t get_val() const { return _val; }
    int32_t set_val(int32_t v);
    int32_t get_frameColor() const { return _frameColor; }
    int32_t set_frameColor(int32_t v);
    int32_t get_barColor() const { return _barColor; }
    int32_t set_barColor(int32_t v);

    // The bar widget, or none.
    std::shared_ptr<ui::hud::HUDProgressBar> bar() const;
    // Pushes the settings into the bar and redraws it (nothing without one).
    void update();

    void evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text,
                  const List& list = nullptr) override;
    void reset(bool editing) override;
    void createComponent() override;
    void destroyComponent() override;

private:
    int32_t _max = 10;
    int32_t _val = 5;
    int32_t _frameColor = 0xCCCCCC;
    int32_t _barColor = 0xCCCCCC;
};

}  // namespace logic::hud
