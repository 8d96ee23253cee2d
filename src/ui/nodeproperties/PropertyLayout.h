#pragma once
// The base of every node settings panel: the content of the pop-up that the
// behaviour editor opens beside a node. A panel stacks its widgets in `vBox`;
// below them the base adds a row with "Help" and "Note" and a notes area that
// stays hidden until "Note" is pressed.
//
// Panels exist only inside a shared_ptr and are built in two phases: a panel
// class's create() constructs it, stores its node, then runs build(), which
// lays out the frame, calls the virtual populate() and adds the button row;
// after build() returns, create() sets the help link and its own flags. So
// populate() sees the node but not those later values (a C++ constructor
// cannot call an override, hence the split).
//
//   auto panel = TimerProperties::create(timer);   // populate() already ran
//   host->addChild(panel);
//   ... panel->commit(); panel->applyNotes(); panel->cleanup();
//
// A panel refers to its node and owns its widgets; widget handlers hold the
// panel weakly, so a widget outliving its panel does nothing. Events sent on
// the panel: "editNodes" (the Note button), "resize" (widgets appeared or
// vanished), "close" (the panel asks its host to close).

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "widgets/Panel.h"

namespace display {
class BitmapData;
class Event;
}  // namespace display
namespace logic {
class Node;
}
namespace util {
class AssetLoader;
}
namespace widgets {
class CheckBox;
class ComboBox;
class HBox;
class InputText;
class Label;
class HUISlider;
class List;
class NumericStepper;
class PushButton;
class RadioButton;
class TextArea;
class VBox;
}  // namespace widgets
namespace ui {
class ColorChooserEnhanced;
class IconButton;
}

namespace ui::nodeproperties {

class PropertyLayout : public widgets::Panel {
public:
    using Handler = std::function<void(display::Event&)>;
    using NodePtr = std::shared_ptr<logic::Node>;

    static constexpr int32_t ICON_SIZE = 32;
    static constexpr const char* NOTES_PLACEHOLDER = "Helpful notes can go here.";
    static constexpr const char* HELP_ICON = "/assets/icons/behaviors/help_icon.png";
    static constexpr const char* NOTE_ICON = "/assets/icons/behaviors/note_icon.png";

    // The bare panel of a kind without one of its own: the button row and the
    // notes area, with the node's helpLinkOverride as help link.
    static std::shared_ptr<PropertyLayout> createBare(const NodePtr& node);

    ~PropertyLayout() override;

    // Nominal height: vBox's whole height right after populate, plus 45, unless
    // a panel sets its own. Hosts size themselves from vBox.
    int32_t h = 0;
    std::shared_ptr<widgets::VBox> vBox;
    std::shared_ptr<IconButton> helpButton;
    std::shared_ptr<IconButton> noteButton;
    std::shared_ptr<widgets::TextArea> notes;
    bool autoCenter = true;
    bool fadeBG = false;
    std::shared_ptr<display::BitmapData> helpIcon;
    std::shared_ptr<display::BitmapData> noteIcon;
    std::shared_ptr<util::AssetLoader> loader;
    std::optional<std::string> helpLink;

    // Builds the widgets from the node (run once, by build()).
    virtual void populate() {}
    // Writes the widgets' values into the node (the host calls it on closing).
    virtual void commit() {}
    // Releases listeners and previews (the host calls it last, also on delete).
    virtual void cleanup() {}

    // The node the panel edits (every panel has one).
    const NodePtr& get_subject() const { return subject; }

    // The host's notes rule, in one place: the untouched placeholder leaves the
    // node's notes alone, empty text clears them, other text becomes them.
    void applyNotes();
    // Fills the notes area from the node: its notes, or the placeholder.
    void loadNotes();

    void writeIcons(display::Event& e);
    // Note button: shows or hides the notes area and sends "editNodes". Text
    // typed before hiding is kept in the node first, so the host's reload
    // from the node shows it again instead of dropping it.
    void editNotes(display::Event& e);
    // Help button: asks the host page to show the help snippet, when there is one.
    void help(display::Event& e);

    std::string className() const override { return "PropertyLayout"; }

    // The data-type lists (Switch, Save, Cloud, bundle ports, new names):
    // "Number", "Text", "Number List", "Text List" stand for the types 2, 1, 3, 4.
    static const std::vector<std::string>& dataTypeItems();
    // The type of an item's text or index; none for anything else.
    static std::optional<int32_t> dataTypeOf(const std::string& item);
    static std::optional<int32_t> dataTypeAt(int32_t index);
    // The item of a type; none for types outside 1-4.
    static std::optional<std::string> dataTypeItem(int32_t type);
    // The text a combo box shows: its chosen item, or the one waiting to be
    // applied while its list has never been opened.
    static std::string shownItem(const widgets::ComboBox& combo);

protected:
    PropertyLayout();

    // The frame, populate(), the button row and the notes area, in that order.
    void build(const NodePtr& node, const std::optional<std::string>& link = std::nullopt);

    // A click or change handler that runs `method` on this panel while it lives.
    template <class P>
    Handler on(void (P::*method)()) {
        std::weak_ptr<P> weak = std::static_pointer_cast<P>(selfPanel());
        return [weak, method](display::Event&) {
            if (auto p = weak.lock()) ((*p).*method)();
        };
    }

    // --- shared widget builders (parent: vBox unless given) ---
    using Parent = std::shared_ptr<display::DisplayObjectContainer>;
    std::shared_ptr<widgets::Label> addLabel(const std::string& text, double w = 0, double h = 0,
                                             const Parent& parent = nullptr, double x = 0, double y = 0);
    // Value first, then the limits: a value outside them shows clamped.
    std::shared_ptr<widgets::NumericStepper> addStepper(double value, std::optional<double> min,
                                                        std::optional<double> max, Handler change,
                                                        const Parent& parent = nullptr);
    // Limits first, then the value: a value outside them is not taken and the
    // stepper keeps its start (0, or the minimum).
    std::shared_ptr<widgets::NumericStepper> addStepperLimited(std::optional<double> min, std::optional<double> max,
                                                               double value, Handler change,
                                                               const Parent& parent = nullptr);
    std::shared_ptr<widgets::CheckBox> addCheckBox(const std::string& caption, bool selected, Handler click = nullptr,
                                                   const Parent& parent = nullptr);
    // In the kit's default group unless another is named.
    std::shared_ptr<widgets::RadioButton> addRadio(const std::string& caption, bool selected, Handler click = nullptr,
                                                   const Parent& parent = nullptr, const std::string& group = "");
    std::shared_ptr<widgets::ComboBox> addCombo(const std::string& defaultLabel, const std::vector<std::string>& items,
                                                Handler select = nullptr, const Parent& parent = nullptr,
                                                int32_t width = 100, int32_t height = 20);
    std::shared_ptr<widgets::InputText> addInput(const std::string& text, Handler change = nullptr,
                                                 const Parent& parent = nullptr, double w = 100, double h = 20);
    std::shared_ptr<widgets::HBox> addRow(double spacing = 5, const Parent& parent = nullptr);
    // A row: the caption, then a colour chooser showing `value` whose picked
    // colours go to `write` while the panel lives.
    std::shared_ptr<ColorChooserEnhanced> addColorRow(const std::string& caption, double captionWidth, int32_t value,
                                                      std::function<void(int32_t)> write);
    // Sends the colours picked in `chooser` to `write` while the panel lives.
    void listenForColor(const std::shared_ptr<ColorChooserEnhanced>& chooser, std::function<void(int32_t)> write);
    // Closes a colour picker opened from one of this panel's choosers without
    // applying it (a deleted node must get nothing).
    void cancelColorPicker();
    // The value paired with the first selected button; none when no button is.
    static std::optional<int32_t> firstSelected(std::initializer_list<std::shared_ptr<widgets::RadioButton>> buttons,
                                                std::initializer_list<int32_t> values);

    // Gives the node the tag typed into a field; a node without a tag keeps
    // none while the field is left empty (opening and closing writes nothing).
    void commitTag(const std::string& text);

    // Controls the user changed since the panel opened. A panel writes a
    // setting only from a control the user touched, so a saved value that its
    // control cannot show (beyond the limits, finer than the decimals shown,
    // not among the entries) stays as it was saved.
    bool touched(const std::shared_ptr<display::DisplayObject>& control) const;
    bool touchedAny(std::initializer_list<std::shared_ptr<display::DisplayObject>> controls) const;
    // Counts `control` as touched whenever it sends `type` ("change", "click",
    // "select", "color"), before any handler of the panel runs. The builders
    // below watch what they make.
    void watch(const std::shared_ptr<display::DisplayObject>& control, const std::string& type);

    // Sends "resize" so the host lays itself out again.
    void requestLayout();

private:
    void helpClicked();
    void noteClicked();
    std::shared_ptr<PropertyLayout> selfPanel();
    Parent parentOr(const Parent& parent) const;
    NodePtr subject;
    // Children of the panel, so held for its life without a cycle.
    std::vector<std::shared_ptr<display::DisplayObject>> _touched;
};

}  // namespace ui::nodeproperties
