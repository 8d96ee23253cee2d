#include "PanelFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "appstate/MainState.h"
#include "assets/Image.h"
#include "display/BitmapData.h"
#include "display/DisplayObjectContainer.h"
#include "display/Point.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "events/EditNotesEvent.h"
#include "game/World.h"
#include "logic/components/Kinds.h"
#include "logic/hud/Kinds.h"
#include "logic/logic/Global.h"
#include "logic/logic/Kinds.h"
#include "logic/properties/PropertyKinds.h"
#include "logic/triggers/ControllerHandler.h"
#include "logic/triggers/KeyHandler.h"
#include "logic/triggers/Kinds.h"
#include "messages/MessageClasses.h"
#include "model/BehaviorComponent.h"
#include "model/BehaviorHistory.h"
#include "ui/behavior/NodeProperties.h"
#include "ui/nodeproperties/Panels.h"
#include "util/TagRegistry.h"
#include "util/Numbers.h"
#include "widgets/CheckBox.h"
#include "widgets/ColorChooser.h"
#include "widgets/ComboBox.h"
#include "widgets/Label.h"
#include "widgets/ListItem.h"
#include "widgets/RadioButton.h"
#include "widgets/ScrollBar.h"
#include "widgets/Text.h"
#include "widgets/UISlider.h"
#include "widgets/InputText.h"
#include "widgets/List.h"
#include "widgets/NumericStepper.h"
#include "widgets/PushButton.h"
#include "widgets/VBox.h"

namespace paneltest {

PanelHost::PanelHost(const std::shared_ptr<display::DisplayObjectContainer>& parent, const Node::Ptr& node)
    : node(node), parent(parent) {
    before = node->data();
    popup = ui::NodeProperties::create(parent);
    popup->open();
    popup->populate(node);
    panel = popup->layout;
    if (!panel) return;
    // Recorded after the pop-up's own handling of each event.
    for (const char* type : {events::EditNotesEvent::EDIT_NOTES, "resize", "close"}) {
        std::string name = type;
        panel->addEventListener(type, display::Listener([this, name](display::Event&) { events.push_back(name); }));
    }
}

void PanelHost::layout() { popup->autoLayout(); }

PanelHost::~PanelHost() {
    if (open) close();
}

void PanelHost::close() {
    if (!open || !panel) return;
    open = false;
    popup->close();
    changed = node->data().dump() != before.dump();
}

bool PanelHost::clickOk() {
    if (!open || !panel || !click) return false;
    click(popup->okBtn);
    if (popup->isOpen()) return false;
    open = false;
    changed = node->data().dump() != before.dump();
    return true;
}

void PanelHost::remove() {
    if (!open || !panel) return;
    open = false;
    popup->deleteNode();
}

void PanelTest::SetUp() {
    uitest::UITest::SetUp();
    util::TagRegistry::resetInstance();
    server::MessageClasses::registerAll();
    logic::triggers::Kinds::registerAll();
    logic::logic::Kinds::registerAll();
    logic::properties::PropertyKinds::registerAll();
    logic::components::Kinds::registerAll();
    logic::hud::Kinds::registerAll();
    ui::nodeproperties::Panels::registerAll();
    level = std::make_shared<game::Level>(7);
    level->set_name("One");
    level->_loaded = true;
    game::World::get_instance()->currentLevel = level;
    game::World::get_instance()->levels.push_back(level);
    cls = makeClass(101, "crate");
}

void PanelTest::TearDown() {
    for (auto& node : nodes) node->cleanup();
    nodes.clear();
    for (auto& c : classes)
        if (c->behaviorComponent) c->behaviorComponent->cleanup();
    objects.clear();
    classes.clear();
    cls.reset();
    level.reset();
    logic::PropertyPanels::clear();
    util::TagRegistry::resetInstance();
    logic::logic::Global::resetForTests();
    logic::Node::cleanupAll();
    ui::KeyHandler::resetForTests();
    ui::ControllerHandler::resetInstance();
    uitest::UITest::TearDown();
}

std::shared_ptr<core::EntityClass> PanelTest::makeClass(int32_t id, const std::string& name, int32_t layer) {
    auto c = core::EntityClass::create(std::make_shared<display::BitmapData>(32, 32, true, 0xFF00FF00), layer);
    c->set_id(id);
    c->set_name(name);
    c->behaviorComponent = std::make_shared<model::BehaviorComponent>(c);
    classes.push_back(c);
    return c;
}

std::shared_ptr<core::Entity> PanelTest::place(const std::shared_ptr<core::EntityClass>& c, int32_t id,
                                               const std::string& name) {
    auto e = core::Entity::create(c, 0, 0, c->get_image()->clone(), level->id);
    e->set_id(id);
    e->name = name;
    objects.push_back(e);
    return e;
}

Node::Ptr PanelTest::makeNode(const std::string& path, const Node::Json* record) {
    auto node = Node::create(path, cls, record);
    EXPECT_TRUE(node) << path;
    if (node) {
        cls->behaviorComponent->nodes[node] = true;
        nodes.push_back(node);
    }
    return node;
}

Node::Ptr PanelTest::makeWith(const std::string& path, const Node::Json& fields) {
    auto fresh = Node::create(path, cls, nullptr);
    if (!fresh) return nullptr;
    Node::Json record = fresh->data();
    fresh->cleanup();
    for (const auto& [key, value] : fields.items()) record[key] = value;
    return makeNode(path, &record);
}

size_t PanelTest::undoSteps() const {
    const auto& history = cls->behaviorComponent->history;
    return history ? history->history.size() : 0;
}

std::unique_ptr<PanelHost> PanelTest::open(const Node::Ptr& node) {
    auto host = std::make_unique<PanelHost>(root, node);
    host->click = [this](const std::shared_ptr<display::DisplayObject>& target) { clickOn(target); };
    frame();
    return host;
}

void PanelTest::clickOn(const std::shared_ptr<display::DisplayObject>& target) {
    frame();
    display::Point p = target->localToGlobal({target->get_width() / 2, target->get_height() / 2});
    hs->click(p.x, p.y);
}

namespace {
void typeText(testsupport::HeadlessStage& hs, const std::shared_ptr<display::TextField>& tf, const std::string& text) {
    hs.stage().set_focus(tf);
    tf->setSelection(0, tf->get_length());
    if (!text.empty()) hs.stage().handleTextInput(text);
    else hs.stage().handleKeyDown(8, 8);
}
}  // namespace

void PanelTest::typeInto(const std::shared_ptr<widgets::NumericStepper>& stepper, const std::string& text) {
    frame();
    typeText(*hs, stepper->get_valueText()->get_textField(), text);
}

void PanelTest::typeInto(const std::shared_ptr<widgets::InputText>& input, const std::string& text) {
    frame();
    typeText(*hs, input->get_textField(), text);
}

void PanelTest::typeInto(const std::shared_ptr<widgets::Text>& area, const std::string& text) {
    frame();
    typeText(*hs, area->get_textField(), text);
}

void PanelTest::pick(const std::shared_ptr<widgets::ComboBox>& combo, const std::string& label) {
    ASSERT_TRUE(combo) << label;
    clickOn(combo->get_labelButton());
    frame();
    auto list = combo->get_list();
    ASSERT_TRUE(list) << label;
    auto items = list->get_items();
    ASSERT_TRUE(items);
    int index = -1;
    for (size_t i = 0; i < items->size() && index < 0; ++i)
        if ((*items)[i].displayText() == label) index = static_cast<int>(i);
    std::string shown;
    for (const auto& item : *items) shown += item.displayText() + "|";
    ASSERT_GE(index, 0) << "no item " << label << " among " << shown;
    const auto& holder = list->get_itemHolder();
    // Rows past the list's height are kept but masked.
    const int inView = std::min(holder->get_numChildren(),
                                static_cast<int>(std::floor(list->get_height() / list->get_listItemHeight())));
    for (int tries = 0; tries <= static_cast<int>(items->size()); ++tries) {
        const int row = index - util::toInt32(list->get_scrollbar()->get_value());
        if (row >= 0 && row < inView) {
            auto shownRow = std::dynamic_pointer_cast<widgets::ListItem>(holder->getChildAt(row));
            ASSERT_TRUE(shownRow);
            ASSERT_EQ(shownRow->get_data().displayText(), label);
            clickOn(shownRow);
            frame();
            return;
        }
        // The wheel moves two rows; one row more or less is a click on the
        // scroll bar's track beside the thumb, a page (at least a row).
        const int down = row < 0 ? row : row - inView + 1;
        if (std::abs(down) >= 2) {
            display::Point middle = list->localToGlobal({list->get_width() / 2, list->get_height() / 2});
            hs->moveTo(middle.x, middle.y);
            hs->stage().handleMouseWheel(down > 0 ? -1 : 1);
        } else {
            const auto& track = list->get_scrollbar()->get_slider();
            display::Point end = track->localToGlobal({track->get_width() / 2, down > 0 ? track->get_height() - 1 : 1.0});
            hs->click(end.x, end.y);
        }
        frame();
    }
    FAIL() << "the row " << label << " never came into view";
}

void PanelTest::slide(const std::shared_ptr<widgets::UISlider>& slider, double fraction) {
    ASSERT_TRUE(slider);
    frame();
    const auto& track = slider->get_slider();
    const double h = track->get_height();
    const double travel = track->get_width() - h;
    display::Point p = track->localToGlobal({h / 2 + fraction * travel, h / 2});
    hs->click(p.x, p.y);
    frame();
}

std::vector<PanelTest::Control> PanelTest::controlsIn(const std::shared_ptr<display::DisplayObject>& root) {
    std::vector<Control> found;
    std::string lastLabel;
    std::function<void(const std::shared_ptr<display::DisplayObject>&)> walk =
        [&](const std::shared_ptr<display::DisplayObject>& o) {
            if (!o || !o->get_visible()) return;
            std::string caption;
            bool control = true;
            if (auto box = std::dynamic_pointer_cast<widgets::CheckBox>(o)) caption = box->get_label();
            else if (auto radio = std::dynamic_pointer_cast<widgets::RadioButton>(o)) caption = radio->get_label();
            else if (auto button = std::dynamic_pointer_cast<widgets::PushButton>(o)) caption = button->get_label();
            else if (auto slider = std::dynamic_pointer_cast<widgets::UISlider>(o)) caption = slider->get_label();
            else if (auto label = std::dynamic_pointer_cast<widgets::Label>(o)) {
                lastLabel = label->get_text();
                return;
            } else
                control = std::dynamic_pointer_cast<widgets::ComboBox>(o) ||
                          std::dynamic_pointer_cast<widgets::NumericStepper>(o) ||
                          std::dynamic_pointer_cast<widgets::InputText>(o) ||
                          std::dynamic_pointer_cast<widgets::Text>(o) ||
                          std::dynamic_pointer_cast<widgets::ColorChooser>(o);
            if (control) {
                found.push_back({o, caption.empty() ? lastLabel : caption});
                return;
            }
            if (auto box = std::dynamic_pointer_cast<display::DisplayObjectContainer>(o))
                for (int i = 0; i < box->get_numChildren(); ++i) walk(box->getChildAt(i));
        };
    walk(root);
    return found;
}

}  // namespace paneltest
