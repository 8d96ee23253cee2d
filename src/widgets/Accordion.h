#pragma once
// Collapsible windows stacked in a vertical box (no spacing): one section is
// open at a time; pressing a closed section's title bar opens it and closes the
// others. Every section gets the same size: the accordion's width, and its
// height less 20 for each other section (at least 40).
//
// addWindowAt() leaves the accordion (n - 1) x 20 shorter than before; callers
// set the height again after adding their sections.

#include <memory>
#include <string>
#include <vector>

#include "widgets/Component.h"

namespace display {
class Event;
}

namespace widgets {

class VBox;
class WindowComponent;

class Accordion : public Component {
public:
    static std::shared_ptr<Accordion> create(const Parent& parent = nullptr, double x = 0, double y = 0);

    void addWindow(const std::string& title);
    // Clamped into 0..count; the new section starts closed.
    void addWindowAt(const std::string& title, int index);
    // Null outside 0..count - 1.
    std::shared_ptr<WindowComponent> getWindowAt(int index) const;
    int getWindowCount() const { return static_cast<int>(_windows.size()); }
    int getWindowHeight() const;

    void setSize(double w, double h) override;
    void set_width(double w) override;
    void set_height(double h) override;
    void addChildren() override;
    void init() override;
    void draw() override;
    void onWindowSelect(display::Event& e);

    std::string className() const override { return "Accordion"; }

protected:
    Accordion() = default;
    void listenTo(const std::shared_ptr<WindowComponent>& window);

    std::vector<std::shared_ptr<WindowComponent>> _windows;
    double _winWidth = 100;
    double _winHeight = 100;
    std::shared_ptr<VBox> _vbox;
};

}  // namespace widgets
