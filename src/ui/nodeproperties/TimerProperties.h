#pragma once
// Settings of a Timer trigger: the delay in tenths of a second and how often it
// fires (a count, or for ever). Each is written when its control changes and
// again by commit; a stored delay below 0 or count below 1 shows clamped and
// stays as it was until the user changes that control.

#include <memory>
#include <string>

#include "logic/triggers/Timer.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class TimerProperties : public NodePanel<logic::triggers::Timer> {
public:
    static std::shared_ptr<TimerProperties> create(const std::shared_ptr<logic::triggers::Timer>& node);

    std::shared_ptr<widgets::Label> label;
    std::shared_ptr<widgets::NumericStepper> delay;
    std::shared_ptr<widgets::CheckBox> infinite;
    std::shared_ptr<widgets::HBox> hBox;
    std::shared_ptr<widgets::Label> label2;
    std::shared_ptr<widgets::NumericStepper> count;

    void populate() override;
    // Runs step.
    void commit() override;
    // Writes the delay and the count (0 while "Repeat Forever" is ticked).
    void step();
    // Shows the "Repeat:" row while not forever, writes, then sends "resize".
    void setRepeat();

    std::string className() const override { return "TimerProperties"; }

private:
    friend class NodePanel<logic::triggers::Timer>;
    TimerProperties() = default;
};

}  // namespace ui::nodeproperties
