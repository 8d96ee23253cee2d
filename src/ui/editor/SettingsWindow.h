#pragma once
// The game settings window: the loaded game's name, gravity, view size in
// grid cells (basic column), physics drag, maximum players, developer team,
// the performance overlay and the games-list flag (advanced column, slid in
// with "Advanced >"). Every change applies to the running game at once; the
// game record is sent once, on "OK" or the close button, and the window closes
// when the back end accepts it. "Cancel" closes without sending.
//
// In a team game the content is built after a version check (and a reload of
// stale properties); closing before then only closes the window. A failed
// save leaves the window open and usable: the next "OK" sends again.

#include <cstdint>
#include <memory>

#include "ui/PopUp.h"

namespace server {
class RESTClientEvent;
}
namespace widgets {
class CheckBox;
class ComboBox;
class HBox;
class HUISlider;
class InputText;
class NumericStepper;
}  // namespace widgets

namespace ui {

class CustomButton;

class SettingsWindow : public PopUp {
public:
    static constexpr int32_t WINDOW_WIDTH = 331;
    static constexpr int32_t WINDOW_HEIGHT = 370;
    // Repeats the shell's resize steps after a change of the view size; the
    // shell installs it.
    static inline std::function<void()> resizeHandler;

    static std::shared_ptr<SettingsWindow> create(const Parent& parent, int32_t x, int32_t y);

    std::shared_ptr<widgets::InputText> gameName;
    std::shared_ptr<widgets::NumericStepper> gravityX, gravityY, drag, maxPlayers;
    std::shared_ptr<widgets::HUISlider> gameWidth, gameHeight;
    std::shared_ptr<widgets::ComboBox> devTeamPicker;
    std::shared_ptr<widgets::CheckBox> showProfiler, privateGame;
    std::shared_ptr<widgets::HBox> columns;
    std::shared_ptr<CustomButton> toggleBtn;
    bool showingAdvanced = false;
    bool dirty = false;
    bool sizeDirty = false;
    bool closing = false;
    bool populated = false;

    void onLoadVersionCheckComplete(display::Event& event);
    void onWorldDataReload(display::Event& event);
    void populate();
    void toggleSettings(display::Event& event);
    void updateName(display::Event& event);
    void updateGravity(display::Event& event);
    void updateSize(display::Event& event);
    void updateDrag(display::Event& event);
    void updateMaxPlayers(display::Event& event);
    void handleTeamSelect(display::Event& event);
    void updateProfiler(display::Event& event);
    void onClose(display::Event& event) override;
    void failHandler(server::RESTClientEvent& event);

    std::string className() const override { return "SettingsWindow"; }

private:
    SettingsWindow();
    std::shared_ptr<SettingsWindow> self() { return std::static_pointer_cast<SettingsWindow>(shared_from_this()); }
};

}  // namespace ui
