/*
 * Builds a paged list of the loaded game's levels and turns edits in its rows into changes on the
 * level objects and requests to the back end. create waits for a reload in a team game and
 * otherwise goes straight to populate, which lays out the widgets and fills them through
 * resetLevelList and insertLevelCell. The world's level vector is the source for the rows: a
 * reorder or deletion changes the data first and then rebuilds the rows from it. A reorder runs
 * from setOrdinal to swapOrdinals and ends in saveHandler or failHandler, with levelRestClient
 * marking that one is under way. Handlers hold the window and levels weakly, so a late event finds
 * nothing to act on once they are gone.
 */
#include "ui/editor/LevelsWindow.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "appstate/MainState.h"
#include "core/Perms.h"
#include "display/TextField.h"
#include "events/BuilderEvent.h"
#include "events/LevelSaveEvent.h"
#include "events/ReloadDataEvent.h"
#include "game/Level.h"
#include "game/World.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "tween/DisplayTween.h"
#include "ui/ColorChooserEnhanced.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/ToolTip.h"
#include "ui/editor/EditorHooks.h"
#include "ui/editor/EntityWindow.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/Panel.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace ui {

LevelsWindow::LevelsWindow() : PopUp("Game Levels", WINDOW_W, WINDOW_H, false) {}

// The constructor is private, so the window is made with new rather than std::make_shared. The
// shared pointer must exist before build and populate run, since self() relies on
// shared_from_this.
std::shared_ptr<LevelsWindow> LevelsWindow::create(const Parent& parent, int32_t x, int32_t y) {
    std::shared_ptr<LevelsWindow> w(new LevelsWindow());
    w->build(parent, x, y, -1);
    w->set_hasCloseButton(true);
    auto world = game::World::get_instance();
    if (world->get_teamEnabled()) {
        LOG("Team game, reload lnevels");
        // The listener goes on before the reload starts, so the completion event cannot be missed
        // even if it comes at once.
        world->addEventListener(events::ReloadDataEvent::LEVEL_RELOAD_COMPLETE, w, &LevelsWindow::onLevelPropsReload);
        world->reloadLevelProperties();
    } else {
        LOG("Solo Game: No need to check version");
        w->populate();
    }
    return w;
}

// Listens for one reload only: it takes itself off the world first, so later reloads do not reach
// this window.
void LevelsWindow::onLevelPropsReload(display::Event&) {
    game::World::get_instance()->removeEventListener(events::ReloadDataEvent::LEVEL_RELOAD_COMPLETE, self(),
                                                     &LevelsWindow::onLevelPropsReload);
    populate();
}

// Builds the contents once. A set levelHolder means the rows already exist, so a second call
// changes nothing.
void LevelsWindow::populate() {
    // A window closed while it waited for the reload is never built.
    if (levelHolder || closing || !get_parent()) return;
    auto me = self();
    std::weak_ptr<LevelsWindow> weak = me;
    auto main = widgets::VBox::create(me, 16, 8);
    auto title = widgets::Label::create(main, 0, 0, "GAME LEVELS");
    title->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::BUTTON_HL));
    // The panel is the viewport for one page: 222 pixels over six rows leaves 37 for each, enough
    // for the 32-pixel controls. set_page scrolls by this height, so it must stay in step with the
    // row height and MAX_LEVELS_PER_PAGE.
    panel = widgets::Panel::create(main, 0, 0, 434, 222, nullptr, false);
    panel->set_shadow(false);
    levelHolder = widgets::VBox::create(panel, 0, 0);
    buttonBar = widgets::HBox::create(main);
    buttonBar->set_height(40);
    // Makes a click handler for a given step. The current page is read at the click, not when the
    // button is built, and set_page does the clamping, so no bounds are checked here.
    auto page = [weak](int32_t delta) {
        return [weak, delta](display::Event&) {
            if (auto w = weak.lock()) w->set_page(w->get_page() + delta);
        };
    };
    prev = CustomButton::create(buttonBar, 0, 4, "< Prev", page(-1), 60, 32, widgets::Style::darkSlices);
    prev->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    next = CustomButton::create(buttonBar, 0, 4, "Next >", page(1), 60, 32, widgets::Style::darkSlices);
    next->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    newBtn = CustomButton::create(buttonBar, 0, 4, "New Level", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->newLevel(e);
    }, 100, 32);
    CustomButton::create(buttonBar, 0, 4, "OK", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->onClose(e);
    }, 60, 32);
    // The rows come before set_page, which needs levelRows to work out the page count and the
    // state of the Prev and Next buttons.
    resetLevelList();
    set_page(0);
    trackUsage("ui", "levelWinOpen");
}

// Throws away all the rows and makes them again from the world's levels, which also brings back
// enabled steppers showing the stored ordinals. Does nothing until populate has made the holder.
// The current page number is left as it is.
void LevelsWindow::resetLevelList() {
    if (!levelHolder) return;
    steppers.clear();
    while (levelHolder->get_numChildren() > 0) levelHolder->removeChildAt(0);
    levelRows = 0;
    // This is a copy of the vector, so the loop does not depend on the world's own list staying
    // unchanged.
    auto levels = game::World::get_instance()->levels;
    for (const auto& level : levels) insertLevelCell(level);
}

// Levels are compared by pointer, so one edited many times is listed once and saved once by close.
// The shared pointer keeps it alive until then.
void LevelsWindow::markDirty(const std::shared_ptr<game::Level>& level) {
    if (std::find(dirtyLevels.begin(), dirtyLevels.end(), level) == dirtyLevels.end()) dirtyLevels.push_back(level);
}

// Adds one row at the end of the holder and wires its controls to the level. levelRows goes up
// first because its new value numbers the listener names: the first row uses name1, color1 and
// order1, the second name2 and so on.
void LevelsWindow::insertLevelCell(const std::shared_ptr<game::Level>& level) {
    ++levelRows;
    LOG("add level cell:", level->get_name());
    auto me = self();
    std::weak_ptr<LevelsWindow> weak = me;
    std::weak_ptr<game::Level> weakLevel = level;
    auto row = widgets::HBox::create(levelHolder);
    auto name = widgets::InputText::create(row, 0, 0, level->get_name(), nullptr);
    name->setSize(100, 32);
    std::weak_ptr<widgets::InputText> weakName = name;
    name->addEventListener(display::Event::CHANGE, display::Listener(me, "name" + std::to_string(levelRows),
                                                                     [weak, weakLevel, weakName](display::Event&) {
        auto w = weak.lock();
        auto l = weakLevel.lock();
        auto n = weakName.lock();
        if (!w || !l || !n) return;
        l->set_name(n->get_text());
        w->markDirty(l);
    }));
    ToolTip::addTip(name, "edit level name", TipPos::Top, false);
    auto color = ColorChooserEnhanced::create(row);
    color->set_value(static_cast<int32_t>(level->bgColor));
    color->addEventListener(ColorChooserEnhanced::COLOR, display::Listener(me, "color" + std::to_string(levelRows),
                                                                           [weak, weakLevel](display::Event& e) {
        auto w = weak.lock();
        auto l = weakLevel.lock();
        // An event of another type gives a null pointer here and is ignored.
        auto* picked = dynamic_cast<events::BuilderEvent*>(&e);
        if (!w || !l || !picked) return;
        double value = 0;
        // The colour can arrive as an int32_t or a double. The pointer form of any_cast returns
        // null on a mismatch instead of throwing, so both can be tried; other data leaves 0.
        if (auto* i = std::any_cast<int32_t>(&picked->data)) value = *i;
        else if (auto* d = std::any_cast<double>(&picked->data)) value = *d;
        l->bgColor = static_cast<uint32_t>(util::toInt32(value));
        // The background is rebuilt only for the level now in the editor; for the others just the
        // stored colour changes.
        if (game::World::get_instance()->get_level() == l) l->buildBG();
        w->markDirty(l);
    }));
    ToolTip::addTip(color, "change level background color", TipPos::Top, false);
    auto load = widgets::PushButton::create(row, 0, 0, "Load", [weak, weakLevel](display::Event& e) {
        auto w = weak.lock();
        auto l = weakLevel.lock();
        if (!w || !l) return;
        // The switch comes before the close, which then saves the edited levels as with any other
        // way out.
        game::World::get_instance()->set_level(l);
        w->onClose(e);
    }, 100, 32);
    ToolTip::addTip(load, "switch to this level", TipPos::Top, false);
    auto stepper = widgets::NumericStepper::create(row, 0, 0, nullptr);
    stepper->setSize(100, 32);
    // Set before the CHANGE listener is added, so showing the stored ordinal cannot start a
    // reorder.
    stepper->set_value(level->ordinal);
    std::weak_ptr<widgets::NumericStepper> weakStepper = stepper;
    stepper->addEventListener(display::Event::CHANGE, display::Listener(me, "order" + std::to_string(levelRows),
                                                                        [weak, weakLevel, weakStepper](display::Event&) {
        auto w = weak.lock();
        auto l = weakLevel.lock();
        auto s = weakStepper.lock();
        if (w && l && s) w->setOrdinal(s, l);
    }));
    // Kept so that setOrdinal can disable every row's stepper at once.
    steppers.push_back(stepper);
    ToolTip::addTip(stepper, "change order", TipPos::Top, false);
    std::shared_ptr<IconButton> del;
    del = IconButton::create(row, std::string(EntityWindow::TRASH_ICON), 0, 0, "", [weak, weakLevel](display::Event& e) {
        auto w = weak.lock();
        auto l = weakLevel.lock();
        if (w && l) w->confirmDelete(std::dynamic_pointer_cast<display::DisplayObject>(e.get_target()), l);
    }, true, 8, 16, 32, 32);
    // Levels are matched by id rather than by pointer. The test is made once, when the row is
    // built.
    auto current = game::World::get_instance()->get_level();
    if (current && current->id == level->id) del->set_enabled(false);
    ToolTip::addTip(del, "delete this level", TipPos::Top, false);
}

// The division is done in double so that a part page counts as a whole one: 6 rows give 1 page, 7
// give 2.
int32_t LevelsWindow::get_totalPages() const {
    return static_cast<int32_t>(std::ceil(static_cast<double>(levelRows) / MAX_LEVELS_PER_PAGE));
}

// Clamps the page, sets the buttons and slides the whole row holder behind the panel. With 13 rows
// there are 3 pages, so a request for page 5 becomes 2, and a panel 222 high puts the holder at y
// = 1 - 2 * 222 = -443. Returns the page really shown.
int32_t LevelsWindow::set_page(int32_t p) {
    LOG("NEXT PAGE:", p);
    if (p < 0) p = 0;
    if (p >= get_totalPages()) p = get_totalPages() - 1;
    if (prev) prev->set_enabled(p > 0);
    if (next) next->set_enabled(p < get_totalPages() - 1);
    _page = p;
    if (levelHolder && panel) {
        tween::TweenOptions options;
        options.ease = tween::Ease::QuadOut;
        tween::DisplayTween::to(levelHolder, "y", 1 - p * panel->get_height(), 0.5, options);
    }
    return p;
}

// Turns a stepper change into a swap with the level that holds the wanted ordinal. With A, B, C at
// 1, 2, 3, setting A to 3 gives A 3 and C 1 while B stays at 2, so the ordinals remain a gapless
// set. A value outside 1 to n is moved to the nearest end and this call sends nothing: with 5
// levels, 7 becomes 5.
void LevelsWindow::setOrdinal(const std::shared_ptr<widgets::NumericStepper>& stepper,
                              const std::shared_ptr<game::Level>& level) {
    auto& levels = game::World::get_instance()->levels;
    double v = stepper->get_value();
    int32_t n = static_cast<int32_t>(levels.size());
    if (v < 1) {
        stepper->set_value(1);
        return;
    }
    if (v > n) {
        stepper->set_value(n);
        return;
    }
    // Only one swap can be pending, because there is a single client and a single pair of levels
    // to restore.
    if (levelRestClient) {
        LOG("we have a pending request already, so ignore this one - sorry :(");
        return;
    }
    // The steppers stay disabled until the rows are rebuilt, which each outcome of the swap ends
    // with.
    for (auto& s : steppers) s->set_enabled(false);
    for (const auto& other : levels) {
        if (other && other->ordinal == v) {
            swapOrdinals(level, other);
            return;
        }
    }
    LOG("ERROR - did not find ordinal to swap to: ", v);
    resetLevelList();
}

void LevelsWindow::swapOrdinals(const std::shared_ptr<game::Level>& a, const std::shared_ptr<game::Level>& b) {
    // A reorder is a write like any other: it asks the rights check first.
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update levels, skipping...");
        resetLevelList();
        return;
    }
    // The swap is made in memory before the answer is known; the pair is remembered so that
    // failHandler can undo it.
    std::swap(a->ordinal, b->ordinal);
    _swapA = a;
    _swapB = b;
    auto request = server::requests::levelSwapOrds(a->id, b->id);
    levelRestClient = server::RESTClient::create(request);
    auto me = self();
    // Both listeners are in place before invoke, so an early answer is still handled.
    levelRestClient->addEventListener(server::RESTClientEvent::FAILURE, me, &LevelsWindow::failHandler);
    levelRestClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &LevelsWindow::saveHandler);
    levelRestClient->invoke(request);
}

// Releasing the client lets setOrdinal accept the next change. The world's vector is then put in
// the new order, since the rows follow the vector's order and not the ordinals themselves.
void LevelsWindow::saveHandler(server::RESTClientEvent& event) {
    auto me = self();
    LOG("Level save response:", event.response.dump());
    if (levelRestClient) {
        levelRestClient->removeEventListener(server::RESTClientEvent::FAILURE, me, &LevelsWindow::failHandler);
        levelRestClient->removeEventListener(server::RESTClientEvent::SUCCESS, me, &LevelsWindow::saveHandler);
    }
    levelRestClient.reset();
    auto& levels = game::World::get_instance()->levels;
    std::stable_sort(levels.begin(), levels.end(), [](const auto& x, const auto& y) { return x->ordinal < y->ordinal; });
    resetLevelList();
}

void LevelsWindow::failHandler(server::RESTClientEvent&) {
    auto me = self();
    ConnectionAlert::show("Unable to save level changes!");
    // The order the user did not get stays out of memory, and the steppers
    // work again.
    auto a = _swapA.lock(), b = _swapB.lock();
    // Swapping a second time restores the old ordinals. It must come before resetLevelList, which
    // reads them into the new steppers.
    if (a && b) std::swap(a->ordinal, b->ordinal);
    if (levelRestClient) {
        levelRestClient->removeEventListener(server::RESTClientEvent::FAILURE, me, &LevelsWindow::failHandler);
        levelRestClient->removeEventListener(server::RESTClientEvent::SUCCESS, me, &LevelsWindow::saveHandler);
    }
    levelRestClient.reset();
    resetLevelList();
}

// Creates a level after the last one, so with 4 levels it gets ordinal 5. It joins the world's
// list only in levelAddHandler, and the button is disabled meanwhile so that two new levels cannot
// claim the same ordinal.
void LevelsWindow::newLevel(display::Event&) {
    newBtn->set_enabled(false);
    auto level = std::make_shared<game::Level>(
        nlohmann::ordered_json{{"bg_color", "0xFFFFFF"}, {"name", "New Level"}});
    level->ordinal = static_cast<int32_t>(game::World::get_instance()->levels.size()) + 1;
    level->addEventListener(events::LevelSaveEvent::LEVEL_SAVED, self(), &LevelsWindow::levelAddHandler);
    // Holds the level after this method returns and its local pointer is gone.
    newLevelPending = level;
    level->save();
}

// Adds the saved level as a row and to the world, then shows the last page, where the row is: a
// seventh level opens the second page.
void LevelsWindow::levelAddHandler(display::Event& event) {
    auto* saved = dynamic_cast<events::LevelSaveEvent*>(&event);
    if (!saved || !saved->level) return;
    // A pointer of its own keeps the level alive when newLevelPending is cleared.
    auto level = saved->level;
    newLevelPending.reset();
    insertLevelCell(level);
    // Without this, a later save of the same level, such as the one in close, would add it a
    // second time.
    level->removeEventListener(events::LevelSaveEvent::LEVEL_SAVED, self(), &LevelsWindow::levelAddHandler);
    newBtn->set_enabled(true);
    game::World::get_instance()->levels.push_back(level);
    set_page(get_totalPages() - 1);
}

void LevelsWindow::confirmDelete(const std::shared_ptr<display::DisplayObject>& target,
                                 const std::shared_ptr<game::Level>& level) {
    // An earlier question is closed first, so only the latest level can be confirmed.
    if (confirmPop) confirmPop->close(nullptr);
    confirmPop = ConfirmWindow::create(MainState::overlay, 0, 0);
    std::weak_ptr<LevelsWindow> weak = self();
    std::weak_ptr<game::Level> weakLevel = level;
    confirmPop->addEventListener(ConfirmWindow::CONFIRM, display::Listener(self(), "deleteLevel", [weak, weakLevel](display::Event&) {
                                     auto w = weak.lock();
                                     auto l = weakLevel.lock();
                                     if (w && l) w->deleteLevel(l);
                                 }));
    if (target) confirmPop->set_targetObject(target);
}

void LevelsWindow::deleteLevel(const std::shared_ptr<game::Level>& level) {
    LOG("Delete level:", level->toString());
    // A deletion is a write like any other: it asks the rights check first.
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update levels, skipping...");
        return;
    }
    // The window may be closed before the callback runs, so it is held weakly and the rebuild is
    // skipped if it has gone.
    std::weak_ptr<LevelsWindow> weak = self();
    game::World::get_instance()->deleteLevel(level, [weak] {
        if (auto w = weak.lock()) w->resetLevelList();
    });
}

void LevelsWindow::onClose(display::Event&) { close(nullptr); }

// Runs once: closing stops a repeated or nested call from saving the levels again, and also tells
// populate not to build a window on its way out.
void LevelsWindow::close(display::Event* event) {
    if (closing) return;
    closing = true;
    // Keeps the window alive to the end of the method, even if PopUp::close drops the last other
    // reference.
    auto me = self();
    ColorChooserEnhanced::cancelPopup();
    for (const auto& level : dirtyLevels) level->save();
    TutorialHooks::hook("createNewObject");
    PopUp::close(event);
    ToolTip::clearTips();
}

}  // namespace ui
