#pragma once
// The delete icon under one of the user's own games in the game browser: a
// sprite in button mode carrying the game's id. A click logs "Delete game:"
// with the id and dispatches a DeleteGameEvent on the icon.
//
// All icons share one picture: the first icon of the run starts the one load
// of the image, icons made while it loads show it when it completes, later
// ones show it at once.

#include <cstdint>
#include <memory>

#include "display/Sprite.h"

namespace display {
class BitmapData;
class Event;
class MouseEvent;
}  // namespace display
namespace util {
class AssetLoader;
}

namespace ui::playgames {

class DeleteGameButton : public display::Sprite {
public:
    static constexpr const char* ICON = "/assets/icons/toolbar/buddha_white_24/delete.png";

    static std::shared_ptr<DeleteGameButton> create(int32_t gameId);

    int32_t gameId;

    // The loader of the shared picture (none until the first icon) and the
    // picture once it has loaded.
    static std::shared_ptr<util::AssetLoader> assetLoader;
    static std::shared_ptr<display::BitmapData> iconData;

    void addIcon(display::Event& event);
    void deleteGame(display::MouseEvent& event);

    // Forgets the shared picture and its loader (between tests).
    static void resetStatics();

    std::string className() const override { return "DeleteGameButton"; }

    explicit DeleteGameButton(int32_t gameId);

private:
    bool _hasIcon = false;
};

}  // namespace ui::playgames
