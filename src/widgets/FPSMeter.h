#pragma once
// Counts frames and, once at least 1000 ms of the application clock have
// passed, shows the rate as `prefix` followed by a whole number. It counts only
// when it was on a stage at construction (or after start()), and stops when it
// leaves the stage.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/Component.h"

namespace display {
class Event;
}

namespace widgets {

class Label;

class FPSMeter : public Component {
public:
    static std::shared_ptr<FPSMeter> create(const Parent& parent = nullptr, double x = 0, double y = 0,
                                            const std::string& prefix = "FPS:");

    const std::string& get_prefix() const { return _prefix; }
    const std::string& set_prefix(const std::string& v) { return _prefix = v; }
    int32_t get_fps() const { return _fps; }
    const std::shared_ptr<Label>& get_label() const { return _label; }

    void start();
    void stop();

    void addChildren() override;
    void draw() override;
    void onEnterFrame(display::Event& e);
    void onRemovedFromStage(display::Event& e);

    std::string className() const override { return "FPSMeter"; }

protected:
    FPSMeter() = default;

    std::shared_ptr<Label> _label;
    int64_t _startTime = 0;
    int32_t _frames = 0;
    std::string _prefix = "FPS:";
    int32_t _fps = 0;
};

}  // namespace widgets
