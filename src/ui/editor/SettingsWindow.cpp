/*
 * Fills its controls from the running world, writes edits back through one handler per group of
 * controls, and sends the record from onClose. Creation either populates at once or waits for a
 * version check and perhaps a reload, so the control pointers stay null until populate() has run
 * and `populated` is set. `dirty` decides whether a save is needed, `sizeDirty` whether the render
 * surface must be resized, and `closing` blocks a second confirmation while a request is under
 * way. Paths that must not save call PopUp::close directly instead of onClose.
 */
#include "ui/editor/SettingsWindow.h"

#include <algorithm>
#include <cmath>

#include "bridge/Bridge.h"
#include "core/Perms.h"
#include "display/TextField.h"
#include "events/ReloadDataEvent.h"
#include "events/VersionCheckEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "model/User.h"
#include "physics/Space.h"
#include "render/IRenderSurface.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "sim/NapeSim.h"
#include "tween/DisplayTween.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/Grid.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "render/Profiler.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"
#include "widgets/UISlider.h"
#include "widgets/VBox.h"

namespace ui {

namespace {

// Makes the row and its caption and returns the row, so that the caller can create the control in
// it. The fixed caption width of 95 lines the controls up below each other.
std::shared_ptr<widgets::HBox> labelledRow(const std::shared_ptr<widgets::VBox>& column, const std::string& text) {
    auto row = widgets::HBox::create(column);
    auto label = widgets::Label::create(row, 0, 8, text);
    label->setSize(95, 32);
    return row;
}

// Reads the team id out of a list entry. An entry without a record or without an id gives 0, the
// same id the "No Team Access" entry carries.
int32_t teamId(const widgets::ListValue& item) {
    auto record = item.record();
    const widgets::ListValue* id = record ? record->find("id") : nullptr;
    return id ? util::toInt32(id->number()) : 0;
}

// Turns pixels into the nearest whole number of grid cells. With a cell size of 32, 330 pixels
// give 10.31, plus 0.5 is 10.81, and floor makes it 10. A grid size of zero or less gives 0
// instead of a division by zero.
int32_t cells(int32_t pixels) {
    int32_t size = Grid::get_size();
    return size > 0 ? static_cast<int32_t>(std::floor(static_cast<double>(pixels) / size + 0.5)) : 0;
}

}  // namespace

SettingsWindow::SettingsWindow() : PopUp("Game Settings", WINDOW_WIDTH, WINDOW_HEIGHT, false) {}

std::shared_ptr<SettingsWindow> SettingsWindow::create(const Parent& parent, int32_t x, int32_t y) {
    std::shared_ptr<SettingsWindow> w(new SettingsWindow());
    w->build(parent, x, y, -1);
    w->set_hasCloseButton(true);
    auto world = game::World::get_instance();
    if (world->get_teamEnabled()) {
        LOG("Team game, check game version");
        // The listener goes on before the check starts, so an answer that arrives at once is not
        // missed.
        world->addEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, w,
                                &SettingsWindow::onLoadVersionCheckComplete);
        world->checkVersion();
    } else {
        LOG("Solo Game: No need to check version");
        w->populate();
    }
    w->set_height(WINDOW_HEIGHT);
    return w;
}

void SettingsWindow::onLoadVersionCheckComplete(display::Event& event) {
    auto world = game::World::get_instance();
    // Taken off first, so that a later version check started elsewhere does not run this window's
    // handler again.
    world->removeEventListener(events::VersionCheckEvent::VERSION_CHECK_COMPLETE, self(),
                               &SettingsWindow::onLoadVersionCheckComplete);
    auto* check = dynamic_cast<events::VersionCheckEvent*>(&event);
    // Stale data is reloaded before anything is built, because populate() copies the world's
    // values into the controls and a later save would send those old values back.
    if (check && check->needsUpdate) {
        LOG("ERROR: World data was updated since last loaded, needs refresh!");
        world->addEventListener(events::ReloadDataEvent::GAME_RELOAD_COMPLETE, self(), &SettingsWindow::onWorldDataReload);
        world->reloadProperties();
    } else {
        LOG("Game data is up-to-date");
        populate();
    }
}

// Second way into populate(), reached only when the version check reported newer data. It detaches
// itself so that later reloads do not call it.
void SettingsWindow::onWorldDataReload(display::Event&) {
    LOG("fresh world data loaded, carry on...");
    game::World::get_instance()->removeEventListener(events::ReloadDataEvent::GAME_RELOAD_COMPLETE, self(),
                                                     &SettingsWindow::onWorldDataReload);
    populate();
}

// Builds both columns side by side in one panel that is only as wide as a single column;
// toggleSettings() slides the row to show the other. Runs at most once, guarded by `populated`.
void SettingsWindow::populate() {
    // A window closed while it waited for the version check stays empty.
    if (populated || closing || !get_parent()) return;
    populated = true;
    auto me = self();
    std::weak_ptr<SettingsWindow> weak = me;
    // Wraps a member function as a widget callback. The weak pointer keeps the controls, which the
    // window owns, from owning the window in turn, and a callback that comes after its destruction
    // does nothing.
    auto on = [weak](void (SettingsWindow::*handler)(display::Event&)) {
        return [weak, handler](display::Event& e) {
            if (auto w = weak.lock()) (w.get()->*handler)(e);
        };
    };
    auto world = game::World::get_instance();
    auto main = widgets::VBox::create(me, 32, 16);
    main->set_spacing(16);
    auto title = widgets::Label::create(main, 0, 0, "GAME SETTINGS");
    title->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::BUTTON_HL));
    auto panel = widgets::Panel::create(main, 0, 0, 300, 234, nullptr, false);
    columns = widgets::HBox::create(panel);
    columns->set_spacing(64);
    auto basic = widgets::VBox::create(columns);
    basic->set_spacing(16);
    basic->setSize(300, 234);
    auto advanced = widgets::VBox::create(columns);
    advanced->set_spacing(16);
    advanced->setSize(300, 234);

    gameName = widgets::InputText::create(labelledRow(basic, "Name"), 0, 0, world->name.value_or(""),
                                          on(&SettingsWindow::updateName));
    gameName->setSize(168, 32);
    gravityX = widgets::NumericStepper::create(labelledRow(basic, "Gravity X"), 0, 0, on(&SettingsWindow::updateGravity));
    gravityX->setSize(100, 32);
    gravityX->set_value(world->gravityX);
    gravityY = widgets::NumericStepper::create(labelledRow(basic, "Gravity Y"), 0, 0, on(&SettingsWindow::updateGravity));
    gravityY->setSize(100, 32);
    gravityY->set_value(world->gravityY);
    // Both sliders share updateSize(), which reads the two of them together. A tick of 1 and no
    // decimals keep the choice to whole cells, and the caption is as wide as those made by
    // labelledRow().
    auto slider = [&](const char* label, double min, double max, double start, int32_t value) {
        auto s = widgets::HUISlider::create(basic, 0, 0, label, on(&SettingsWindow::updateSize));
        s->setSize(300, 32);
        s->setSliderParams(min, max, start);
        s->set_tick(1);
        s->set_labelPrecision(0);
        s->get_captionLabel()->setSize(95, 32);
        s->get_captionLabel()->set_y(8);
        s->get_valueLabel()->set_y(8);
        s->set_value(value);
        return s;
    };
    // The world keeps its view size in pixels and the sliders work in cells, so the value is
    // converted here and multiplied back in updateSize().
    gameWidth = slider("Width", 4, 32, 10, cells(world->get_viewWidth()));
    gameHeight = slider("Height", 4, 24, 12, cells(world->get_viewHeight()));

    drag = widgets::NumericStepper::create(labelledRow(advanced, "Physics Drag"), 0, 0, on(&SettingsWindow::updateDrag));
    drag->setSize(100, 32);
    drag->set_value(sim::NapeSim::get_drag());
    maxPlayers = widgets::NumericStepper::create(labelledRow(advanced, "Max Players"), 0, 0,
                                                 on(&SettingsWindow::updateMaxPlayers));
    maxPlayers->setSize(100, 32);
    maxPlayers->set_minimum(1);
    maxPlayers->set_maximum(1000);
    // Brings a stored value into the stepper's range before showing it: 0 appears as 1 and 5000 as
    // 1000.
    maxPlayers->set_value(std::clamp(world->get_maxPlayers(), 1, 1000));

    auto teamRow = labelledRow(advanced, "Team Editing");
    const auto& teams = model::User::teams;
    // Three cases: the game's author gets a working picker, another user who may save gets a plain
    // label, and everyone else gets a disabled picker. In the label case devTeamPicker is not
    // assigned.
    if (model::User::id == world->authorId) {
        auto items = std::make_shared<widgets::ListItems>();
        // Without a filled team array the item list stays empty and the picker is disabled,
        // showing just its default label.
        bool hasTeams = teams.is_array() && !teams.empty();
        if (hasTeams) {
            items->push_back(widgets::listRecord({{"id", 0}, {"label", "No Team Access"}}));
            for (const auto& team : teams) {
                // Team records come as JSON, so the type of each field is tested before it is
                // read; a missing or non-numeric id becomes 0 and a missing name an empty string.
                int32_t id = team.contains("id") && team["id"].is_number() ? util::toInt32(team["id"].get<double>()) : 0;
                std::string name = team.contains("name") && team["name"].is_string() ? team["name"].get<std::string>() : "";
                items->push_back(widgets::listRecord({{"id", id}, {"label", name}}));
            }
        }
        devTeamPicker = widgets::ComboBox::create(teamRow, 0, 0, "No Team Access", items, 160, 32);
        devTeamPicker->set_numVisibleItems(6);
        devTeamPicker->set_enabled(hasTeams);
        devTeamPicker->addEventListener(display::Event::SELECT,
                                        display::Listener(me, "teamSelect", on(&SettingsWindow::handleTeamSelect)));
        // Preselects the world's current team. Should this raise the select event,
        // handleTeamSelect() sees an unchanged id and returns, so opening the window does not
        // count as an edit.
        for (const auto& item : *items) {
            if (teamId(item) == world->get_devTeamId()) {
                devTeamPicker->set_selectedItem(item);
                devTeamPicker->setLabelButtonLabel(item.displayText());
            }
        }
    } else if (core::Perms::get_canSave()) {
        // In the row beside its caption, as the other users' controls are: a line of
        // its own under the row pushed the column's last check box past its clipped bottom.
        auto label = widgets::Label::create(teamRow, 0, 8, "Team Access Enabled", -1, true);
        label->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    } else {
        devTeamPicker = widgets::ComboBox::create(teamRow, 0, 0, "Team Editing Disabled", nullptr, 160, 25);
        devTeamPicker->set_enabled(false);
    }
    showProfiler = widgets::CheckBox::create(advanced, 0, 0, "Display performance metrics",
                                             on(&SettingsWindow::updateProfiler));
    showProfiler->set_selected(util::Profiler::enabled);
    showProfiler->get_labelWidget()->setSize(200, 18);
    // Shares updateName() because that marks the settings as changed; the flag itself is copied to
    // the world in onClose().
    privateGame = widgets::CheckBox::create(advanced, 0, 0, "Don't display in games list", on(&SettingsWindow::updateName));
    privateGame->set_selected(world->privateGame);
    privateGame->get_labelWidget()->setSize(200, 18);

    auto buttons = widgets::HBox::create(main);
    // Calls the base close directly, since going through onClose() would send the settings.
    CustomButton::create(buttons, 0, 0, "Cancel",
                         [weak](display::Event&) {
                             if (auto w = weak.lock()) w->PopUp::close(nullptr);
                         },
                         86, 32, widgets::Style::medSlices);
    CustomButton::create(buttons, 0, 0, "OK", on(&SettingsWindow::onClose), 86, 32);
    toggleBtn = CustomButton::create(buttons, 0, 0, "Advanced >", on(&SettingsWindow::toggleSettings), 86, 32,
                                     widgets::Style::darkSlices);
    toggleBtn->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    trackUsage("ui", "settingsWin");
}

void SettingsWindow::toggleSettings(display::Event&) {
    tween::TweenOptions options;
    options.ease = tween::Ease::QuadOut;
    // The offset of 364 is one column width of 300 plus the spacing of 64, which puts the advanced
    // column exactly where the basic one was. A change to either size in populate() has to be
    // repeated here.
    tween::DisplayTween::to(columns, "x", showingAdvanced ? 0 : -364, 0.3, options);
    bool wasShowing = showingAdvanced;
    showingAdvanced = !showingAdvanced;
    // The label names the column the next click leads to, so it is chosen from the state before
    // the flip.
    toggleBtn->set_label(wasShowing ? "Advanced >" : "< Basic");
}

// Serves the name field and the games-list check box; for the latter the name is simply written
// again unchanged.
void SettingsWindow::updateName(display::Event&) {
    game::World::get_instance()->name = gameName->get_text();
    dirty = true;
}

void SettingsWindow::updateGravity(display::Event&) {
    auto world = game::World::get_instance();
    world->gravityX = util::toInt32(gravityX->get_value());
    world->gravityY = util::toInt32(gravityY->get_value());
    dirty = true;
    auto level = world->get_level();
    // Passes the new gravity to the live simulation too. With no level, another kind of simulator
    // or no physics space, only the world's values change.
    if (auto sim = level ? std::dynamic_pointer_cast<sim::NapeSim>(level->simulator) : nullptr; sim && sim->space)
        sim->space->set_gravity(physics::Vec2(gravityX->get_value() * sim::NapeSim::GRAVITY_FACTOR,
                                              gravityY->get_value() * sim::NapeSim::GRAVITY_FACTOR));
}

// Writes both dimensions whichever slider moved. At a cell size of 32, a width of 10 becomes 320
// pixels. The handler may be unset, and the resize of the render surface is left to onClose()
// through `sizeDirty`.
void SettingsWindow::updateSize(display::Event&) {
    auto world = game::World::get_instance();
    world->set_viewWidth(util::toInt32(gameWidth->get_value() * Grid::get_size()));
    world->set_viewHeight(util::toInt32(gameHeight->get_value() * Grid::get_size()));
    if (resizeHandler) resizeHandler();
    dirty = true;
    sizeDirty = true;
}

// Drag lives in the simulator's static state and not in the world, which is why onClose() reads it
// back from there.
void SettingsWindow::updateDrag(display::Event&) {
    sim::NapeSim::set_drag(util::toInt32(drag->get_value()));
    dirty = true;
}

void SettingsWindow::updateMaxPlayers(display::Event&) {
    game::World::get_instance()->set_maxPlayers(util::toInt32(maxPlayers->get_value()));
    dirty = true;
}

void SettingsWindow::handleTeamSelect(display::Event&) {
    auto item = devTeamPicker->get_selectedItem();
    if (item.isNone()) return;
    int32_t id = teamId(item);
    LOG("New team selected:", id);
    auto world = game::World::get_instance();
    // Picking the team already in force is no change and must not cause a save.
    if (id == world->get_devTeamId()) return;
    dirty = true;
    world->set_devTeamId(id);
}

// Leaves `dirty` alone because the overlay switch is not part of the saved record, so toggling it
// alone sends nothing.
void SettingsWindow::updateProfiler(display::Event&) { util::Profiler::enabled = showProfiler->get_selected(); }

// Applies the last values, then closes at once or after the server's answer. The order matters:
// the checks for a repeated call and for an unbuilt window come before any control is touched, and
// the local updates come before the tests that may skip the save.
void SettingsWindow::onClose(display::Event&) {
    LOG("confirm settings");
    if (closing) {
        LOG("already closing settings, return");
        return;
    }
    auto me = self();
    // Closed before the version check let it build: nothing was shown or changed.
    if (!populated) {
        PopUp::close(nullptr);
        return;
    }
    // Stays set while the request runs, so a second click on "OK" cannot send the record twice;
    // failHandler() clears it.
    closing = true;
    TutorialHooks::hook("pleaseOpenLevels");
    auto world = game::World::get_instance();
    world->name = gameName->get_text();
    world->privateGame = privateGame->get_selected();
    // The surface is resized once here, however many slider steps came before.
    if (sizeDirty) {
        LOG("size was adjusted, handle in render surface");
        if (auto level = world->get_level(); level && level->renderSurface) level->renderSurface->resize();
        sizeDirty = false;
    }
    if (bridge::Bridge::available()) bridge::Bridge::call("updateTitle", gameName->get_text());
    if (!dirty) {
        LOG("Nothings to save, skip");
        PopUp::close(nullptr);
        return;
    }
    LOG("Saving game settings...");
    // Without save permission the edits stay in the running game and the window closes without a
    // request.
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update game, skipping...");
        PopUp::close(nullptr);
        return;
    }
    // Cleared before sending; failHandler() sets it again if the request fails.
    dirty = false;
    server::requests::GameSettings s;
    s.gravityX = gravityX->get_value();
    s.gravityY = gravityY->get_value();
    // Width and height are sent in cells, straight from the sliders, unlike the world's pixel
    // values.
    s.width = util::toInt32(gameWidth->get_value());
    s.height = util::toInt32(gameHeight->get_value());
    s.devTeamId = world->get_devTeamId();
    s.privateGame = privateGame->get_selected();
    s.drag = sim::NapeSim::get_drag();
    s.name = gameName->get_text();
    s.maxPlayers = world->get_maxPlayers();
    auto request = server::requests::gameUpdate(world->id, s);
    auto client = server::RESTClient::create(request);
    client->verbose = false;
    std::weak_ptr<SettingsWindow> weak = me;
    // Success uses the base close, because onClose() would return immediately while `closing` is
    // set.
    client->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(me, "saved", [weak](display::Event& e) {
                                 if (auto w = weak.lock()) w->PopUp::close(&e);
                             }));
    client->addEventListener(server::RESTClientEvent::FAILURE, me, &SettingsWindow::failHandler);
    client->invoke(request);
}

// Restores both flags that onClose() tests: with `closing` left set the next "OK" would be
// ignored, and with `dirty` left clear it would close without saving.
void SettingsWindow::failHandler(server::RESTClientEvent&) {
    ConnectionAlert::show("Unable to save settings update");
    // The window stays usable: the next "OK" sends the settings again.
    closing = false;
    dirty = true;
}

}  // namespace ui
