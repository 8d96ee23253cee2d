#pragma once
// Settings of an Emitter node: the class of its particle objects, their
// lifetime (or never expiring), the emit force and angle, and two flags. A
// click on "Don't expire objects" or "Angle is independent" writes at once
// every setting but the class that the user changed; commit writes them all. Stored
// values beyond the steppers' limits show clamped and stay as they were while
// untouched; unticking "Don't expire objects" brings back the lifetime of a
// new emitter (10 frames), not 0.

#include <memory>
#include <string>

#include "logic/components/Emitter.h"
#include "ui/nodeproperties/NodePanel.h"

namespace ui::nodeproperties {

class EmitterProperties : public NodePanel<logic::components::Emitter> {
public:
    static std::shared_ptr<EmitterProperties> create(const std::shared_ptr<logic::components::Emitter>& node);

    static constexpr int32_t NEVER_EXPIRES = 999999;
    static constexpr int32_t DEFAULT_MAX_AGE = 10;

    std::shared_ptr<widgets::ComboBox> picker;
    std::shared_ptr<widgets::Label> maxAgeLabel;
    std::shared_ptr<widgets::NumericStepper> maxAge, force, angle;
    std::shared_ptr<widgets::CheckBox> rotate, noExpire, independent;

    void populate() override;
    void commit() override;
    void update();

    std::string className() const override { return "EmitterProperties"; }

private:
    friend class NodePanel<logic::components::Emitter>;
    EmitterProperties() = default;
    void onNoExpire();
};

}  // namespace ui::nodeproperties
