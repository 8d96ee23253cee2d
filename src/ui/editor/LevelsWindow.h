#pragma once
// The levels window: the loaded game's levels, six rows to a page, each with
// its name, background colour, "Load", order stepper and delete button (not
// for the level being edited). Names and colours change the levels at once and
// are saved when the window closes, however it closes; a change of order is
// sent at once and the rows are rebuilt once the back end accepts it (a
// failure puts the order back); a new level is created on the back end before
// its row shows; a deletion is confirmed first. In a team game the rows are
// built after the level records have been reloaded.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "ui/PopUp.h"

namespace game {
class Level;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace widgets {
class HBox;
class NumericStepper;
class Panel;
class VBox;
}  // namespace widgets

namespace ui {

class ConfirmWindow;
class CustomButton;

class LevelsWindow : public PopUp {
public:
    static constexpr int32_t MAX_LEVELS_PER_PAGE = 6;
    static constexpr int32_t PADDING = 1;
    static constexpr int32_t WINDOW_W = 466;
    static constexpr int32_t WINDOW_H = 330;

    static std::shared_ptr<LevelsWindow> create(const Parent& parent, int32_t x, int32_t y);

    std::shared_ptr<widgets::VBox> levelHolder;
    std::shared_ptr<widgets::Panel> panel;
    std::shared_ptr<widgets::HBox> buttonBar;
    std::shared_ptr<CustomButton> prev, next, newBtn;
    int32_t levelRows = 0;
    std::vector<std::shared_ptr<widgets::NumericStepper>> steppers;
    // Levels whose name or colour was edited here, in the order first edited.
    std::vector<std::shared_ptr<game::Level>> dirtyLevels;
    std::shared_ptr<ConfirmWindow> confirmPop;
    std::shared_ptr<server::RESTClient> levelRestClient;
    // The level being created, until the back end has answered.
    std::shared_ptr<game::Level> newLevelPending;
    bool closing = false;

    int32_t get_page() const { return _page; }
    int32_t set_page(int32_t page);
    int32_t get_totalPages() const;

    void onLevelPropsReload(display::Event& event);
    void populate();
    void resetLevelList();
    void insertLevelCell(const std::shared_ptr<game::Level>& level);
    void setOrdinal(const std::shared_ptr<widgets::NumericStepper>& stepper, const std::shared_ptr<game::Level>& level);
    void swapOrdinals(const std::shared_ptr<game::Level>& a, const std::shared_ptr<game::Level>& b);
    void saveHandler(server::RESTClientEvent& event);
    void failHandler(server::RESTClientEvent& event);
    void confirmDelete(const std::shared_ptr<display::DisplayObject>& target, const std::shared_ptr<game::Level>& level);
    void deleteLevel(const std::shared_ptr<game::Level>& level);
    void newLevel(display::Event& event);
    void levelAddHandler(display::Event& event);
    void onClose(display::Event& event) override;
    // Closing by any way (the tool bar too) saves the edited levels first.
    void close(display::Event* event = nullptr) override;

    std::string className() const override { return "LevelsWindow"; }

private:
    LevelsWindow();
    std::shared_ptr<LevelsWindow> self() { return std::static_pointer_cast<LevelsWindow>(shared_from_this()); }
    void markDirty(const std::shared_ptr<game::Level>& level);
    // The two levels of the pending swap, to put back if it fails.
    std::weak_ptr<game::Level> _swapA, _swapB;
    int32_t _page = 0;
};

}  // namespace ui
