#pragma once
// One page of the game browser: a dark band that asks the back end for one
// slice of nine games ("game"/"play_games") and shows them in a row of
// thumbnail buttons captioned "<name> by <author>". On a page of the user's
// own games every thumbnail also has a delete icon; deleting asks for
// confirmation on a strip over the thumbnail, takes the game off the row at
// once (the games after it slide one cell left) and tells the back end. A
// deletion the back end refuses puts the game back in its place.
//
// The geometry (padding, thumbnail size, band size) is fixed from the logical
// stage height when the page is made. A game button's "loadGame" is passed on
// as the page's own. cleanup() takes the buttons off; replies still on their
// way afterwards change nothing that is shown.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Sprite.h"
#include "server/RestUrl.h"

namespace display {
class Event;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace ui::playgames {

class DeleteGameButton;
class DeleteGameEvent;
class GameButton;
class LoadGameEvent;

class PlayGamesPage : public display::Sprite {
public:
    static constexpr const char* LOAD_GAME = "loadGame";
    // Padding as a fraction of the stage height.
    static constexpr double PAD = 0.2;
    static constexpr int32_t ROWS = 1;
    // Games per row; a page asks for this many.
    static constexpr int32_t COLS = 9;
    // A thumbnail picture is taken as this many pixels square; its caption sits below.
    static constexpr int32_t PICTURE_SIZE = 300;
    static constexpr const char* PLUG = "assets/images/plug.png";
    // The web site game thumbnails are fetched from (scheme and host, no
    // trailing slash); the configuration key "siteURL" overrides it.
    static constexpr const char* SITE_URL = "https://www.pebblestorm.invalid";
    static constexpr const char* SITE_KEY = "siteURL";

    // The size of the most recently built page: (padding + thumbsize) x 9
    // wide, thumbsize + 2 x padding + 10 high.
    static int32_t calcWidth;
    static int32_t calcHeight;

    // Builds the page and sends its request.
    static std::shared_ptr<PlayGamesPage> create(int32_t index, bool mine = false);

    // One game of a "play_games" reply, as the page shows it.
    struct GameEntry {
        int32_t id = 0;
        int32_t userId = 0;
        bool hasScreenshot = false;
        std::string caption;  // "<name> by <username>"
    };
    // The games of a reply in order; anything but an array gives none, and an
    // element without a "game" record is skipped.
    static std::vector<GameEntry> readGames(const server::Json& reply);

    int32_t padding = 0;
    std::vector<std::shared_ptr<GameButton>> buttons;
    // Parallel to buttons on a page of own games; empty otherwise.
    std::vector<std::shared_ptr<DeleteGameButton>> deleteBtns;
    int32_t thumbsize = 0;
    int32_t page = -1;
    bool mine = false;
    std::shared_ptr<server::RESTClient> gameClient;
    // The client of the deletion confirmed last, until its reply.
    std::shared_ptr<server::RESTClient> delClient;
    std::shared_ptr<display::Sprite> confirmWin;
    // The game whose deletion awaits confirmation; -1 after a confirmation or cancel.
    int32_t pendingDelete = 0;

    // Every button built from the reply, deleted games included.
    int32_t get_count() const { return static_cast<int32_t>(buttons.size()); }

    void getPage(int32_t index, bool mine);
    void gotPage(server::RESTClientEvent& event);
    void loadGame(LoadGameEvent& event);
    void deleteGame(DeleteGameEvent& event);
    void confirm(int32_t gameId);
    void cancelDelete(display::Event& event);
    void deleteConfirmed(display::Event& event);
    void deleteOK(server::RESTClientEvent& event);
    void deleteFailed(server::RESTClientEvent& event);
    void cleanup();

    // The thumbnail address of a game: site + the user asset path + "screenshot.png".
    static std::string screenshotURL(int32_t userId, int32_t gameId);
    // Where the button in `slot` of the row rests.
    double slotX(int32_t slot) const;
    double slotY(int32_t slot) const;

    std::string className() const override { return "PlayGamesPage"; }

    PlayGamesPage(int32_t index, bool mine);

private:
    void addGame(const GameEntry& game, int32_t cell);
    // Slides every button (and icon) still on the page to its slot among those
    // still shown.
    void packRow();
    void finishDeletion(server::RESTClientEvent& event, bool ok);
    // Running deletions by client: the game each one deletes.
    std::map<std::shared_ptr<server::RESTClient>, int32_t> _deletions;
    bool _cleanedUp = false;
};

}  // namespace ui::playgames
