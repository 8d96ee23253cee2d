/*
 * Requests one slice of games, turns the reply into a row of buttons and carries out deletions.
 * create() fixes the geometry before it sends the request, since slotX(), slotY() and addGame()
 * work from padding and thumbsize. A deletion runs from deleteGame() through confirm() and
 * deleteConfirmed() to finishDeletion(); pendingDelete holds the id while the strip is open, and
 * _deletions holds it while the request runs. Removed buttons leave the display list but stay in
 * buttons and deleteBtns, so an index means the same game in both arrays.
 */
#include "ui/playgames/PlayGamesPage.h"

#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/Graphics.h"
#include "display/Loader.h"
#include "display/Shape.h"
#include "display/URLRequest.h"
#include "model/User.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "tween/DisplayTween.h"
#include "ui/playgames/DeleteGameButton.h"
#include "ui/playgames/DeleteGameEvent.h"
#include "ui/playgames/GameButton.h"
#include "ui/playgames/LoadGameEvent.h"
#include "util/Log.h"
#include "util/LooseJson.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"

namespace ui::playgames {

namespace {

// true, or a number other than 0; false, 0, texts and absence mean no picture.
bool hasScreenshot(const server::Json& game) {
    auto it = game.find("has_screenshot");
    if (it == game.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    return false;
}

std::string memberText(const server::Json& game, const char* key) {
    auto it = game.find(key);
    return server::valueText(it == game.end() ? server::Json() : *it);
}

constexpr double STRIP_HEIGHT = 40;

}  // namespace

int32_t PlayGamesPage::calcWidth = 0;
int32_t PlayGamesPage::calcHeight = 0;

PlayGamesPage::PlayGamesPage(int32_t index, bool mine) : page(index), mine(mine) {}

// Built in two phases, because registering the listener needs a shared_ptr to the page, which the
// constructor can't supply. For a stage height of 500, padding is 100, thumbsize 300, calcWidth
// (100 + 300) * 9 = 3600 and calcHeight 300 + 200 + 10 = 510.
std::shared_ptr<PlayGamesPage> PlayGamesPage::create(int32_t index, bool mine) {
    auto p = std::make_shared<PlayGamesPage>(index, mine);
    p->gameClient = server::RESTClient::create("game");
    p->gameClient->verbose = true;
    int32_t h = BuilderState::HEIGHT;
    p->padding = static_cast<int32_t>(h * PAD);
    p->thumbsize = h - 2 * p->padding;
    calcWidth = (p->padding + p->thumbsize) * COLS;
    calcHeight = p->thumbsize + 2 * p->padding + 10;
    auto bg = std::make_shared<display::Shape>();
    bg->get_graphics().beginFill(0x000000, 1);
    bg->get_graphics().drawRect(0, 0, calcWidth, calcHeight);
    bg->get_graphics().endFill();
    bg->set_alpha(0.45);
    p->addChild(bg);
    LOG("New game page:", index);
    // Registered before getPage() sends the request, so the reply can't arrive without a listener.
    p->gameClient->addEventListener(server::RESTClientEvent::SUCCESS, p, &PlayGamesPage::gotPage, false, 0, true);
    p->getPage(index, mine);
    return p;
}

void PlayGamesPage::getPage(int32_t index, bool mine_) {
    // "page" is the offset of the slice's first game (0, 9, 18).
    gameClient->invoke(server::requests::gamePlayGames(mine_, index));
}

std::string PlayGamesPage::screenshotURL(int32_t userId, int32_t gameId) {
    std::string site = util::Config::getKey(SITE_KEY, std::string(SITE_URL)).value_or(SITE_URL);
    return site + model::User::assetPath(userId, gameId) + "screenshot.png";
}

// A slot has one more gap than thumbnails to its left: with padding 100 and thumbsize 300, slot 2
// starts at 3 * 100 + 2 * 300 = 900.
double PlayGamesPage::slotX(int32_t slot) const {
    int32_t c = slot % COLS;
    return (c + 1) * padding + c * thumbsize;
}

double PlayGamesPage::slotY(int32_t slot) const {
    int32_t r = slot / COLS;
    return (r + 1) * padding + r * thumbsize;
}

std::vector<PlayGamesPage::GameEntry> PlayGamesPage::readGames(const server::Json& reply) {
    std::vector<GameEntry> games;
    if (!reply.is_array()) return games;
    for (const auto& element : reply) {
        auto it = element.is_object() ? element.find("game") : element.end();
        if (!element.is_object() || it == element.end() || !it->is_object()) {
            LOG("skip a game entry without a game record");
            continue;
        }
        const auto& game = *it;
        games.push_back({util::loose::readInt(game, "id"), util::loose::readInt(game, "user_id"), hasScreenshot(game),
                         memberText(game, "name") + " by " + memberText(game, "username")});
    }
    return games;
}

// Cells are numbered over the entries readGames() kept, so a skipped element leaves no gap in the
// row. A reply with no usable game leaves buttons empty, and a later reply could then still fill
// the page.
void PlayGamesPage::gotPage(server::RESTClientEvent& event) {
    LOG("got pages:", event.response.dump());
    // A reply after cleanup, or a second reply, builds nothing more.
    if (_cleanedUp || !buttons.empty()) return;
    int32_t cell = 0;
    for (const auto& game : readGames(event.response)) addGame(game, cell++);
}

// Builds the button for one game and, on a page of own games, its delete icon. Picture and caption
// are placed in picture units and the button's scale fits them to the row: with thumbsize 240 the
// scale is 0.8, and the caption at y = 300 appears at 240, right under the thumbnail.
void PlayGamesPage::addGame(const GameEntry& game, int32_t cell) {
    auto self = std::static_pointer_cast<PlayGamesPage>(shared_from_this());
    double scale = thumbsize / double(PICTURE_SIZE);
    int32_t gameId = game.id;
    auto button = GameButton::create(gameId);
    button->addEventListener(LoadGameEvent::LOAD_GAME, self, &PlayGamesPage::loadGame);
    buttons.push_back(button);
    addChild(button);
    button->set_x(slotX(cell));
    button->set_y(slotY(cell));
    button->set_scaleX(scale);
    button->set_scaleY(scale);

    if (game.hasScreenshot) {
        auto loader = std::make_shared<display::Loader>();
        button->addChild(loader);
        loader->load(display::URLRequest(screenshotURL(game.userId, gameId)));
    } else {
        button->addChild(std::make_shared<display::Bitmap>(display::Assets::getBitmapData(PLUG)));
    }
    widgets::Label::create(button, 0, PICTURE_SIZE, game.caption);

    // Without icons deleteBtns stays empty, which is why the loops over buttons compare the index
    // with its size before using it.
    if (!mine) return;
    auto icon = DeleteGameButton::create(gameId);
    icon->set_alpha(0.7);
    // A child of the page, not of the button, so the button's scale doesn't apply to it; it has to
    // be moved, removed and restored separately.
    addChild(icon);
    deleteBtns.push_back(icon);
    icon->set_x(button->get_x() + thumbsize - 32);
    icon->set_y(button->get_y() + thumbsize + 4);
    icon->addEventListener(DeleteGameEvent::DELETE_GAME, self, &PlayGamesPage::deleteGame);
}

void PlayGamesPage::loadGame(LoadGameEvent& event) {
    LOG("load game (page)");
    dispatchEvent(event);
}

void PlayGamesPage::deleteGame(DeleteGameEvent& event) {
    LOG("delete game (page)");
    for (const auto& button : buttons)
        if (button->gameId == event.gameId) confirm(event.gameId);
}

void PlayGamesPage::confirm(int32_t gameId) {
    pendingDelete = gameId;
    if (confirmWin && contains(confirmWin.get())) removeChild(confirmWin);
    auto self = std::static_pointer_cast<PlayGamesPage>(shared_from_this());
    confirmWin = std::make_shared<display::Sprite>();
    auto& g = confirmWin->get_graphics();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, thumbsize, STRIP_HEIGHT);
    g.endFill();
    auto box = widgets::HBox::create(confirmWin);
    // The strip belongs to the page and its buttons hold these callbacks, so a strong pointer here
    // would form a cycle that keeps the page alive.
    std::weak_ptr<PlayGamesPage> weak = self;
    int32_t buttonWidth = static_cast<int32_t>(thumbsize * 0.5 - 8);
    widgets::PushButton::create(box, 0, 0, "Delete", [weak](display::Event& e) {
        if (auto p = weak.lock()) p->deleteConfirmed(e);
    }, buttonWidth, 32);
    widgets::PushButton::create(box, 0, 0, "Cancel", [weak](display::Event& e) {
        if (auto p = weak.lock()) p->cancelDelete(e);
    }, buttonWidth, 32);
    // Centred on the stage size as a fallback; the loop below moves the strip onto the matching
    // thumbnail. With the button at y = 100 and thumbsize 300 it sits at 100 + 300 - 40 = 360 and
    // ends level with the thumbnail's foot.
    confirmWin->set_x((BuilderState::WIDTH - thumbsize) * 0.5);
    confirmWin->set_y((BuilderState::HEIGHT - STRIP_HEIGHT) * 0.5);
    box->move(4, 4);
    for (const auto& button : buttons) {
        if (button->gameId != gameId) continue;
        confirmWin->set_x(button->get_x());
        confirmWin->set_y(button->get_y() + thumbsize - STRIP_HEIGHT);
    }
    confirmWin->set_alpha(0);
    addChild(confirmWin);
    tween::DisplayTween::to(confirmWin, "alpha", 0.8, 1);
}

void PlayGamesPage::cancelDelete(display::Event&) {
    pendingDelete = -1;
    if (confirmWin && contains(confirmWin.get())) removeChild(confirmWin);
    confirmWin.reset();
}

void PlayGamesPage::deleteConfirmed(display::Event&) {
    int32_t id = pendingDelete;
    pendingDelete = -1;
    if (confirmWin && contains(confirmWin.get())) removeChild(confirmWin);
    confirmWin.reset();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->gameId != id) continue;
        if (contains(buttons[i].get())) removeChild(buttons[i]);
        if (i < deleteBtns.size() && contains(deleteBtns[i].get())) removeChild(deleteBtns[i]);
    }
    // The thumbnails after it slide one cell left; the arrays keep every
    // entry, so the count (and the browser's width) stays.
    packRow();

    auto self = std::static_pointer_cast<PlayGamesPage>(shared_from_this());
    auto request = server::requests::gameDelete(id);
    auto client = server::RESTClient::create(request);
    client->verbose = true;
    delClient = client;
    // Recorded before invoke(), so the reply finds its game id here. Each deletion has its own
    // client as key, which lets several run at once.
    _deletions[client] = id;
    client->addEventListener(server::RESTClientEvent::SUCCESS, self, &PlayGamesPage::deleteOK);
    client->addEventListener(server::RESTClientEvent::FAILURE, self, &PlayGamesPage::deleteFailed);
    client->invoke(request);
}

// A removed button uses up no slot. With padding 100 and thumbsize 300, removing the middle of
// three games gives the third one slot 1, and it slides from x = 900 to 500; the icons keep the
// offsets addGame() gave them.
void PlayGamesPage::packRow() {
    int32_t slot = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto& button = buttons[i];
        if (!contains(button.get())) continue;
        double x = slotX(slot), y = slotY(slot);
        ++slot;
        std::shared_ptr<DeleteGameButton> icon = i < deleteBtns.size() ? deleteBtns[i] : nullptr;
        if (button->get_x() == x && button->get_y() == y) {
            // Already there: a slide still on its way elsewhere must not carry it off.
            tween::DisplayTween::stop(button);
            if (icon) tween::DisplayTween::stop(icon);
            continue;
        }
        tween::DisplayTween::to(button, "x", x, 1);
        tween::DisplayTween::to(button, "y", y, 1);
        if (icon) {
            tween::DisplayTween::to(icon, "x", x + thumbsize - 32, 1);
            tween::DisplayTween::to(icon, "y", y + thumbsize + 4, 1);
        }
    }
}

void PlayGamesPage::deleteOK(server::RESTClientEvent& event) {
    LOG("game deletion OK");
    finishDeletion(event, true);
}

void PlayGamesPage::deleteFailed(server::RESTClientEvent& event) {
    finishDeletion(event, false);
}

// Common end of both replies. The client that sent the event is the key to the game id, and a
// client without an entry is ignored, so each deletion is settled once.
void PlayGamesPage::finishDeletion(server::RESTClientEvent& event, bool ok) {
    auto self = std::static_pointer_cast<PlayGamesPage>(shared_from_this());
    auto client = event.targetAs<server::RESTClient>();
    auto it = client ? _deletions.find(client) : _deletions.end();
    if (it == _deletions.end()) return;
    int32_t id = it->second;
    // The id is copied first, since erase() invalidates the iterator; the local client pointer
    // keeps the client alive for the calls that follow.
    _deletions.erase(it);
    client->removeEventListener(server::RESTClientEvent::SUCCESS, self, &PlayGamesPage::deleteOK);
    client->removeEventListener(server::RESTClientEvent::FAILURE, self, &PlayGamesPage::deleteFailed);
    client->cleanup();
    // A deletion confirmed later may have put its own client here, and that one must stay.
    if (delClient == client) delClient.reset();
    if (ok || _cleanedUp) return;
    // The game still exists: it goes back to its place rather than seeming deleted.
    LOG("game deletion failed, keep game:", id);
    // The arrays still hold the button and icon, so adding them again is enough; packRow() then
    // counts them and the games after them slide back to the right.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->gameId != id) continue;
        addChild(buttons[i]);
        if (i < deleteBtns.size()) addChild(deleteBtns[i]);
    }
    packRow();
}

// The flag keeps a late reply from building buttons in gotPage() or putting one back in
// finishDeletion(). The buttons array isn't emptied, so get_count() stays the same.
void PlayGamesPage::cleanup() {
    _cleanedUp = true;
    auto self = std::static_pointer_cast<PlayGamesPage>(shared_from_this());
    for (const auto& button : buttons) {
        button->removeEventListener(LoadGameEvent::LOAD_GAME, self, &PlayGamesPage::loadGame);
        if (contains(button.get())) removeChild(button);
    }
}

}  // namespace ui::playgames
