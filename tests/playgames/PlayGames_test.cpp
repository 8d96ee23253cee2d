// The game browser: its pages ask the back end (a loopback server, or
// packaged replies where a test needs them at once) for slices of games, lay
// the thumbnails out, delete own games; the strip drags, coasts and accepts a
// choice only at rest, and only once.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Loader.h"
#include "display/MouseEvent.h"
#include "display/NetEngine.h"
#include "display/Shape.h"
#include "display/Stage.h"
#include "server/RESTClient.h"
#include "server/Requests.h"
#include "server/RestUrl.h"
#include "server/BackendFixture.h"
#include "tween/TweenManager.h"
#include "ui/playgames/DeleteGameButton.h"
#include "ui/playgames/DeleteGameEvent.h"
#include "ui/playgames/GameButton.h"
#include "ui/playgames/LoadGameEvent.h"
#include "ui/playgames/PlayGamesPage.h"
#include "ui/playgames/PlayGamesScreen.h"
#include "packer/PixelArt.h"
#include "util/Log.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"

namespace {

using ui::playgames::DeleteGameButton;
using ui::playgames::DeleteGameEvent;
using ui::playgames::GameButton;
using ui::playgames::LoadGameEvent;
using ui::playgames::PlayGamesPage;
using ui::playgames::PlayGamesScreen;
using Json = server::Json;

// Fixture for the game browser tests: a headless stage from UITest plus a loopback back end. Page
// replies reach the code in two ways. packagePage() stores them beforehand, so a page has its
// games as soon as it is created. backend.http.reply() answers over the loopback server, so a test
// must then turn the network and the frames with pumpUntil() before it looks at the result.
class Browser : public uitest::UITest {
protected:
    // BackendFixture is itself a test fixture, and the empty TestBody makes it a concrete type
    // that can be held as a member. The test framework does not run a member's SetUp and TearDown,
    // so Browser calls both by hand.
    struct Backend : backend::BackendFixture {
        void TestBody() override {}
    };
    Backend backend;

    void SetUp() override {
        UITest::SetUp();
        backend.SetUp();
        // The addresses come from the running back end, so this has to follow backend.SetUp() and
        // come before any page or request is created.
        util::Config::loadText("<config><servicesURL>" + backend.services() + "</servicesURL><assetURL>" +
                               backend.http.url("") + "</assetURL><siteURL>" + backend.http.url("") +
                               "</siteURL></config>");
        // These are statics that outlive a test. Setting them here for each test keeps the 1600
        // wide stage of one test from changing the limits the others expect.
        BuilderState::WIDTH = 960;
        BuilderState::HEIGHT = 640;
        // The plug picture as the game packs it, from its source.
        const char* root = std::getenv("PEBBLE_SOURCE_DIR");
        // Without PEBBLE_SOURCE_DIR the picture is looked for from the working directory. If it
        // does not parse, the fatal assertion below ends the set-up and the test body is not run.
        std::ifstream in(std::string(root ? root : ".") + "/content/icons/plug.txt");
        std::stringstream text;
        text << in.rdbuf();
        auto art = packer::PixelArt::parse(text.str(), "plug");
        ASSERT_TRUE(art);
        backend.packageImage(PlayGamesPage::PLUG, art->picture);
    }
    void TearDown() override {
        // The delete icon's picture is shared between buttons through statics. Dropping it here
        // makes each test start without it, which the test that counts the picture's requests
        // relies on.
        DeleteGameButton::resetStatics();
        backend.TearDown();
        UITest::TearDown();
    }

    // Games first..first+n-1 as the back end lists them.
    static Json games(int first, int n, bool screenshots = false) {
        Json list = Json::array();
        for (int i = 0; i < n; ++i)
            list.push_back({{"game",
                             {{"id", first + i},
                              {"has_screenshot", screenshots},
                              {"user_id", 4321},
                              {"name", "Game " + std::to_string(first + i)},
                              {"username", "ana"}}}});
        return list;
    }

    // Answers page `index` from the package, at once.
    void packagePage(bool mine, int index, const Json& reply) {
        // Builds the same request a page makes and derives the reply's id from its full URL. The
        // parameters must be on the client before URL() is called, or the id would not match the
        // page's own request. Call this before creating the page that is to find the reply.
        auto request = server::requests::gamePlayGames(mine, index);
        auto client = server::RESTClient::create(request);
        client->params = request.params;
        auto url = client->URL(request.method);
        ASSERT_TRUE(url);
        backend.packageText(server::packagedReplyId(*url), reply.dump());
    }

    std::vector<test::RecordedRequest> requestsTo(const std::string& path) const {
        std::vector<test::RecordedRequest> out;
        // Matches the path alone and keeps the recorded order; callers compare the query
        // themselves.
        for (const auto& r : backend.http.requests())
            if (r.path == path) out.push_back(r);
        return out;
    }

    void pumpUntil(const std::function<bool()>& done) {
        // The limit is real time, so a reply that never comes fails the test after five seconds
        // instead of hanging it. The fatal assertion at the end returns from this helper only; the
        // calling test carries on.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            display::NetEngine::instance().poll();
            frame(20);
        }
        ASSERT_TRUE(done());
    }

    // A browser of games by others whose pages hold the given numbers of
    // games, on the stage and set up.
    std::shared_ptr<PlayGamesScreen> browser(int first, int second, int third) {
        int counts[3] = {first, second, third};
        // Ids start at 1000, 1100 and 1200 for the three pages, so an id tells which page a game
        // is on: browser(9, 9, 4) gives 1000 to 1008, 1100 to 1108 and 1200 to 1203. All three
        // replies must be packaged before the screen is created.
        for (int i = 0; i < 3; ++i) packagePage(false, i, games(1000 + 100 * i, counts[i]));
        auto screen = PlayGamesScreen::create(false);
        root->addChild(screen);
        screen->setup();
        return screen;
    }

    void press(double x, double y) {
        // The pointer is moved first so that the press happens at this spot and not where the last
        // event left it.
        hs->stage().handleMouseMove(x, y);
        hs->stage().handleMouseDown(x, y);
    }
    void release(double x, double y) {
        hs->stage().handleMouseMove(x, y);
        hs->stage().handleMouseUp(x, y);
    }
};

// Counts the "loadGame" events a screen passes on, and their ids.
struct Choices {
    std::vector<int32_t> ids;
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    void listen(const std::shared_ptr<PlayGamesScreen>& screen) {
        // The listener keeps a plain pointer to this object, so a Choices must stay alive and in
        // place for as long as the screen can send events.
        auto* self = this;
        screen->addEventListener(LoadGameEvent::LOAD_GAME, display::Listener(owner, "choice", [self](display::Event& e) {
                                     if (auto* load = dynamic_cast<LoadGameEvent*>(&e)) self->ids.push_back(load->gameId);
                                 }));
    }
};

TEST_F(Browser, PagesAskForTheirSliceWithTheirParametersInOrder) {
    backend.http.reply("/api/game/play_games", 200, "[]", "application/json");
    struct Case {
        bool mine;
        std::vector<std::string> queries;
    };
    for (const Case& c : {Case{true, {"game[mine]=true&game[page]=0", "game[mine]=true&game[page]=9",
                                      "game[mine]=true&game[page]=18"}},
                          Case{false, {"game[page]=0", "game[page]=9", "game[page]=18"}}}) {
        // The recorded requests and the log carry over from the first case to the second, so both
        // are counted beforehand and only what is added belongs to this case.
        size_t before = requestsTo("/api/game/play_games").size();
        size_t replies = log->count("got pages:");
        auto screen = PlayGamesScreen::create(c.mine);
        pumpUntil([&] { return log->count("got pages:") == replies + 3; });
        auto sent = requestsTo("/api/game/play_games");
        std::vector<std::string> got;
        for (size_t i = before; i < sent.size(); ++i) {
            std::string q = sent[i].query;
            // Drops the token from the end of the query, as its value is not part of the
            // expectation. A query without one is kept whole, because find() then returns npos.
            got.push_back(q.substr(0, q.find("&auth_token")));
        }
        // The three requests may reach the server in any order, so both lists are sorted before
        // comparing. The page parameter is an offset in games: 0, 9 and 18 for pages of nine.
        std::sort(got.begin(), got.end());
        auto want = c.queries;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << (c.mine ? "own games" : "games by others");
        screen->cleanup();
    }
}

TEST_F(Browser, APageLaysItsGamesOutInOneRowWithCaptionsAndPictures) {
    Json reply = games(1, 4);
    reply[0]["game"] = {{"id", 12345}, {"has_screenshot", true}, {"user_id", 4321}, {"name", "Rocket"},
                        {"username", "ana"}};
    // A zero, a string and a missing flag each have to count as no screenshot; the first record
    // alone carries a real true.
    reply[1]["game"]["has_screenshot"] = 0;
    reply[2]["game"]["has_screenshot"] = "yes";
    reply[3]["game"].erase("has_screenshot");
    packagePage(false, 0, reply);
    auto page = PlayGamesPage::create(0, false);
    EXPECT_EQ(page->padding, 128);
    EXPECT_EQ(page->thumbsize, 384);
    // Nine slots of 384 + 128 = 512 pixels make 4608, the full width of a page however many games
    // it holds.
    EXPECT_EQ(PlayGamesPage::calcWidth, 4608);
    EXPECT_EQ(PlayGamesPage::calcHeight, 650);
    ASSERT_EQ(page->get_count(), 4);
    // Each thumbnail starts one slot of 512 pixels after the last, behind a left padding of 128:
    // 128, 128 + 512 = 640, and so on.
    const double xs[] = {128, 640, 1152, 1664};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(page->buttons[size_t(i)]->get_x(), xs[i]);
        EXPECT_EQ(page->buttons[size_t(i)]->get_y(), 128);
        // The caption sits at 300 in the button's own units, and 300 x 1.28 = 384, so it begins
        // right at the lower edge of the scaled thumbnail.
        EXPECT_DOUBLE_EQ(page->buttons[size_t(i)]->get_scaleX(), 1.28);
    }
    auto caption = std::dynamic_pointer_cast<widgets::Label>(page->buttons[0]->getChildAt(1));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->get_text(), "Rocket by ana");
    EXPECT_EQ(caption->get_y(), 300);
    // Only a true screenshot flag fetches the picture from the web site; the rest show the plug.
    EXPECT_TRUE(std::dynamic_pointer_cast<display::Loader>(page->buttons[0]->getChildAt(0)));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(std::dynamic_pointer_cast<display::Bitmap>(page->buttons[size_t(i)]->getChildAt(0))) << i;
    pumpUntil([&] { return !requestsTo("/assets/users/43/user_4321/game_12345/screenshot.png").empty(); });
    EXPECT_TRUE(page->deleteBtns.empty());
}

TEST_F(Browser, RepliesWithoutGameRecordsOrNotListsBuildNothing) {
    // The reply is a bare object instead of a list, so the page stays empty even though it holds a
    // game record.
    packagePage(false, 0, Json{{"game", {{"id", 1}}}});
    EXPECT_EQ(PlayGamesPage::create(0, false)->get_count(), 0);
    // Three unusable entries come before one good one. The good game must still take the first
    // slot at x 128: skipped entries leave no gap.
    Json odd = Json::array({Json{{"nogame", 1}}, Json(3), Json{{"game", "text"}}});
    odd.push_back(games(9, 1)[0]);
    packagePage(false, 1, odd);
    auto page = PlayGamesPage::create(1, false);
    ASSERT_EQ(page->get_count(), 1);
    EXPECT_EQ(page->buttons[0]->gameId, 9);
    EXPECT_EQ(page->buttons[0]->get_x(), 128);
}

TEST_F(Browser, AClickOnAGameIsPassedOnAsOneLoadGameWithItsId) {
    // A clone has to keep both the derived type and the id; a plain Event copy would make the cast
    // on the next line return null.
    EXPECT_EQ(DeleteGameEvent(7).clone()->get_type(), "deleteGame");
    EXPECT_EQ(std::dynamic_pointer_cast<DeleteGameEvent>(DeleteGameEvent(7).clone())->gameId, 7);
    packagePage(false, 0, games(12345, 1));
    auto page = PlayGamesPage::create(0, false);
    root->addChild(page);
    std::vector<int32_t> ids;
    auto owner = std::make_shared<int>(0);
    page->addEventListener(LoadGameEvent::LOAD_GAME, display::Listener(owner, "ids", [&](display::Event& e) {
                               ids.push_back(dynamic_cast<LoadGameEvent&>(e).gameId);
                           }));
    frame();
    // The page sits at the stage's origin, so this point is 100 pixels inside the first thumbnail,
    // which spans 128 to 512 both ways.
    hs->click(128 + 100, 128 + 100);
    EXPECT_EQ(ids, std::vector<int32_t>{12345});
    EXPECT_TRUE(log->contains("Select game:12345"));
    EXPECT_TRUE(log->contains("load game (page)"));
}

TEST_F(Browser, DeletingAnOwnGameAsksTakesItOffAndSlidesTheRestLeft) {
    backend.http.reply("/api/game/delete", 200, "true", "application/json");
    packagePage(true, 0, games(1, 5));
    auto page = PlayGamesPage::create(0, true);
    root->addChild(page);
    ASSERT_EQ(page->deleteBtns.size(), 5u);
    // Cancel sends nothing; a second icon moves the one strip.
    page->deleteBtns[0]->dispatchEvent(std::make_shared<DeleteGameEvent>(1));
    page->deleteBtns[1]->dispatchEvent(std::make_shared<DeleteGameEvent>(2));
    ASSERT_TRUE(page->confirmWin);
    // The strip has moved to the second game: 640 is that thumbnail's left edge, and its top lies
    // 40 pixels above the thumbnail's lower edge.
    EXPECT_EQ(page->confirmWin->get_x(), 640);
    EXPECT_EQ(page->confirmWin->get_y(), 128 + 384 - 40);
    int strips = 0;
    for (int i = 0; i < page->get_numChildren(); ++i) strips += page->getChildAt(i) == page->confirmWin;
    EXPECT_EQ(strips, 1);
    display::Event click(display::MouseEvent::CLICK);
    page->cancelDelete(click);
    // -1 stands for no deletion waiting to be confirmed.
    EXPECT_EQ(page->pendingDelete, -1);
    EXPECT_FALSE(page->confirmWin);

    // Ids start at 1 here, so game 3 is the button at index 2.
    page->confirm(3);
    page->deleteConfirmed(click);
    // The game leaves the display before the back end has answered, but its entry stays in the
    // lists. The count therefore remains 5 and the indices used below still name the same games.
    EXPECT_FALSE(page->contains(page->buttons[2].get()));
    EXPECT_FALSE(page->contains(page->deleteBtns[2].get()));
    EXPECT_EQ(page->get_count(), 5);
    for (int i = 0; i < 60; ++i) frame(20);  // the 1 s slide
    // The games right of the gap move one slot of 512 left, 1664 to 1152 and 2176 to 1664, while
    // those before it stay. A delete icon travels with its thumbnail, 32 pixels in from the right
    // edge.
    EXPECT_EQ(page->buttons[3]->get_x(), 1152);
    EXPECT_EQ(page->buttons[4]->get_x(), 1664);
    EXPECT_EQ(page->deleteBtns[4]->get_x(), 1664 + 384 - 32);
    EXPECT_EQ(page->buttons[1]->get_x(), 640);
    // The page lets go of delClient once the request is finished, which makes it the sign that the
    // answer has been handled.
    pumpUntil([&] { return !page->delClient; });
    auto sent = requestsTo("/api/game/delete");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].query.substr(0, sent[0].query.find("&auth_token")), "game[id]=3");
    EXPECT_TRUE(log->contains("game deletion OK"));
    EXPECT_FALSE(page->contains(page->buttons[2].get()));
}

TEST_F(Browser, AGameTheBackEndWouldNotDeleteComesBack) {
    backend.http.reply("/api/game/delete", 500, "no", "text/plain");
    packagePage(true, 0, games(1, 3));
    auto page = PlayGamesPage::create(0, true);
    root->addChild(page);
    display::Event click(display::MouseEvent::CLICK);
    page->confirm(2);
    page->deleteConfirmed(click);
    EXPECT_FALSE(page->contains(page->buttons[1].get()));
    pumpUntil([&] { return !page->delClient; });
    // 60 frames of 20 ms give 1.2 s, enough for the games to slide back to their old slots after
    // the failure.
    for (int i = 0; i < 60; ++i) frame(20);
    EXPECT_TRUE(page->contains(page->buttons[1].get()));
    EXPECT_TRUE(page->contains(page->deleteBtns[1].get()));
    EXPECT_EQ(page->buttons[1]->get_x(), 640);
    EXPECT_EQ(page->buttons[2]->get_x(), 1152);
    EXPECT_TRUE(log->contains("game deletion failed, keep game:2"));
}

TEST_F(Browser, DeleteIconsShareOneLoadOfTheirPicture) {
    auto icon = std::make_shared<display::BitmapData>(24, 24, true, 0xFFFF0000);
    auto png = icon->encodePNG(icon->get_rect());
    backend.http.reply(DeleteGameButton::ICON, 200, std::string(png.begin(), png.end()), "image/png");
    std::vector<std::shared_ptr<DeleteGameButton>> icons;
    for (int i = 0; i < 9; ++i) icons.push_back(DeleteGameButton::create(i));
    // All nine are created before the network is polled, so none has a picture yet and they have
    // to wait for the same load.
    for (const auto& b : icons) EXPECT_EQ(b->get_numChildren(), 0);
    pumpUntil([&] { return icons.back()->get_numChildren() == 1; });
    for (const auto& b : icons) EXPECT_EQ(b->get_numChildren(), 1);
    // Created after the load, this icon gets its picture at once, without another request.
    auto late = DeleteGameButton::create(10);
    EXPECT_EQ(late->get_numChildren(), 1);
    EXPECT_EQ(requestsTo(DeleteGameButton::ICON).size(), 1u);
}

TEST_F(Browser, TheLoadedWidthCountsEveryGameOfEveryPage) {
    auto screen = browser(9, 9, 4);
    // 22 games x 512 + 128 of padding = 11392. The left limit is the position at which the strip's
    // right end meets the stage's right edge, 960 - 11392 = -10432.
    EXPECT_EQ(screen->get_loadedWidth(), 11392);
    EXPECT_EQ(screen->leftLimit(), 960 - 11392);
    EXPECT_EQ(screen->get_x(), -60);
    EXPECT_EQ(screen->pages[1]->get_x(), 4608);
    // Pages are placed by their full width, so the pad comes after three whole pages although the
    // third holds four games.
    EXPECT_EQ(screen->finalPad->get_x(), 3 * 4608);
}

TEST_F(Browser, ACoastSlowsByFrictionUntilItRests) {
    auto screen = browser(9, 9, 4);
    for (double speed : {10.0, 20.0}) {
        // Far from both ends, so friction and not a limit brings the strip to rest.
        screen->set_x(-5000);
        screen->velocity = -speed;
        screen->loadable = false;
        int frames = 0;
        while (screen->velocity != 0 && frames < 1000) {
            frame(20);
            ++frames;
        }
        // The counts fit a speed that loses 5 % a frame and becomes zero below 0.1: 10 x 0.95^90
        // is about 0.099 and 20 x 0.95^104 about 0.097. Doubling the speed therefore adds just 14
        // frames.
        EXPECT_EQ(frames, speed == 10 ? 90 : 104) << speed;
        EXPECT_TRUE(screen->loadable);
    }
    // A coast into the right end stops exactly there, at rest.
    screen->set_x(-10400);
    // One step of this size from -10400 would pass the limit of -10432.
    screen->velocity = -50;
    frame(20);
    EXPECT_EQ(screen->get_x(), -10432);
    EXPECT_EQ(screen->velocity, 0);
    EXPECT_TRUE(screen->loadable);
}

TEST_F(Browser, DraggingMovesTheStripAndGatesClicks) {
    auto screen = browser(9, 9, 4);
    Choices choices;
    choices.listen(screen);
    frame(20);
    // A drag to the right end of the strip's reach, then the release: the
    // click that ends it is ignored, and the strip springs back to -60.
    press(400, 300);
    frame(20);
    hs->stage().handleMouseMove(500, 300);
    frame(20);
    // The pointer moved 100 to the right, which would take the strip from -60 to 40; a drag is
    // held at 0.
    EXPECT_EQ(screen->get_x(), 0);
    EXPECT_FALSE(screen->loadable);
    release(500, 300);
    hs->click(500, 300);
    EXPECT_TRUE(choices.ids.empty());
    frame(20);
    EXPECT_EQ(screen->get_x(), -60);
    EXPECT_EQ(screen->velocity, 0);
    EXPECT_TRUE(screen->loadable);

    // Holding still for seven frames zeroes the speed: no coast after release.
    press(400, 300);
    frame(20);
    hs->stage().handleMouseMove(300, 300);
    frame(20);
    EXPECT_LT(screen->velocity, 0);
    // Still frames count from the last clearing, moving frames in between or not.
    screen->holdFrames = 0;
    // Six still frames leave the speed alone and the seventh clears it, so this pins the exact
    // count.
    for (int i = 0; i < 6; ++i) frame(20);
    EXPECT_LT(screen->velocity, 0);
    frame(20);
    EXPECT_EQ(screen->velocity, 0);
    release(300, 300);
    double x = screen->get_x();
    frame(20);
    EXPECT_EQ(screen->get_x(), x);
}

TEST_F(Browser, AClickAtRestLoadsTheGameOnceAndFadesTheBrowser) {
    auto screen = browser(9, 9, 4);
    Choices choices;
    choices.listen(screen);
    frame(20);
    // The first game's thumbnail: page x 128, strip at -60.
    double x = -60 + 128 + 100, y = 128 + 100;
    press(x, y);
    frame(20);
    release(x, y);
    hs->click(x, y);  // the second click of a double click, during the fade
    frame(20);
    hs->click(x, y);
    // 1000 is the first game of the first page. The later clicks land on the same thumbnail while
    // the browser fades and must add nothing.
    EXPECT_EQ(choices.ids, std::vector<int32_t>{1000});
    EXPECT_TRUE(log->contains("load game (screen):true"));
    EXPECT_TRUE(tween::TweenManager::instance().isTweening(screen, "alpha"));
    // 45 frames of 20 ms are 900 ms, by which time the fade has to be complete.
    for (int i = 0; i < 45; ++i) frame(20);
    EXPECT_EQ(screen->get_alpha(), 0);
}

TEST_F(Browser, GamesNarrowerThanTheStageRestAtTheLeftEnd) {
    // On a stage 1600 wide two games (1152 pixels) leave the strip's right
    // bound (1600 - 1152) right of its left end (-60): the strip keeps to
    // -60, and a drag stays between -60 and 0.
    BuilderState::WIDTH = 1600;
    auto screen = browser(2, 0, 0);
    EXPECT_EQ(screen->leftLimit(), -60);
    // A step of -30 from here would reach -80, past the resting place at -60.
    screen->set_x(-50);
    screen->velocity = -30;
    frame(20);
    EXPECT_EQ(screen->get_x(), -60);
    EXPECT_EQ(screen->velocity, 0);
    press(400, 300);
    frame(20);
    hs->stage().handleMouseMove(100, 300);
    frame(20);
    // The drag of 300 to the left would end at -360; the strip does not leave -60.
    EXPECT_EQ(screen->get_x(), -60);
    release(100, 300);
}

TEST_F(Browser, WithFewerThanTwoGamesTheStripStaysPut) {
    auto screen = browser(1, 0, 0);
    screen->velocity = 30;
    screen->set_x(-200);
    frame(20);
    // -200 lies outside the usual range of -60 to 0, and still the frame neither moves the strip,
    // nor pulls it back, nor slows it.
    EXPECT_EQ(screen->get_x(), -200);
    EXPECT_EQ(screen->velocity, 30);
}

TEST_F(Browser, CleanupRemovesTheStageListenersAndTheButtons) {
    auto screen = browser(3, 0, 0);
    EXPECT_TRUE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_DOWN));
    screen->cleanup();
    EXPECT_FALSE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_DOWN));
    EXPECT_FALSE(hs->stage().hasEventListener(display::MouseEvent::MOUSE_UP));
    // The button is taken off the page's display but is still in its list, which is why it can be
    // asked for here.
    EXPECT_FALSE(screen->pages[0]->contains(screen->pages[0]->buttons[0].get()));
    // Its frame listener has gone too: nothing coasts.
    screen->velocity = 5;
    // Three games are enough for a strip to coast, so a frame listener left behind would show as a
    // changed position.
    double x = screen->get_x();
    frame(20);
    EXPECT_EQ(screen->get_x(), x);
}

TEST_F(Browser, ABrowserOnTheStageLooksLikeARowOfThumbnails) {
    auto screen = browser(9, 9, 4);
    frame(20);
    std::string path = savePNG("playgames-browser.png");
    ASSERT_FALSE(path.empty());
    // The band darkens the white stage; the plug picture is drawn in its own
    // dark blue-grey, with its light plug in the middle.
    EXPECT_LT(rgb(30, 600) & 0xFF, 0xB0);
    // 20 pixels in from the thumbnail's top left corner lies the picture's background; the next
    // point, halfway across its 384 pixels, hits the plug itself.
    EXPECT_EQ(rgb(-60 + 128 + 20, 128 + 20), 0x2E3440u);
    EXPECT_EQ(rgb(-60 + 128 + 192, 128 + 240), 0xD8DEE9u);
}

}  // namespace
