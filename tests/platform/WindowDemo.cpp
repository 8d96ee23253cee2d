// Opens the program's window and draws a small animated scene: a check that the
// window layer presents frames. Usage: window_demo [frames] [screenshot.png]
#include <cstdlib>
#include <string>

#include "display/Bitmap.h"
#include "display/Event.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number; the >= test below then ends the demo on its
    // first frame.
    int frames = argc > 1 ? std::atoi(argv[1]) : 120;
    std::string shot = argc > 2 ? argv[2] : "";
    platform::WindowSettings settings;
    settings.background = 0x1B2838;
    auto app = platform::Application::create(settings, platform::Application::Mode::Windowed);
    if (!app) return 1;
    auto stage = app->get_stage();

    auto sheet = std::make_shared<display::BitmapData>(64, 32, true, 0xFF3A7D44);
    // The sheet holds two 32-pixel tiles side by side: green with a lighter 4-pixel strip on top,
    // and brown.
    sheet->fillRect(display::Rectangle(32, 0, 32, 32), 0xFF8C5A2B);
    sheet->fillRect(display::Rectangle(0, 0, 32, 4), 0xFF6BCB77);
    auto tiles = std::make_shared<display::Tileset>(sheet);
    // The order matters: the first rectangle becomes tile 0 and the second tile 1, the numbers
    // used for the ground.
    tiles->addRect(display::Rectangle(0, 0, 32, 32));
    tiles->addRect(display::Rectangle(32, 0, 32, 32));
    auto ground = std::make_shared<display::Tilemap>(768, 320, tiles);
    // 24 tiles of 32 pixels fill the width of 768, and the rows at 256 and 288 end at the bottom
    // edge, 320.
    for (int x = 0; x < 24; ++x) {
        ground->addTile(std::make_shared<display::Tile>(0, x * 32, 256));
        ground->addTile(std::make_shared<display::Tile>(1, x * 32, 288));
    }
    stage->addChild(ground);

    auto panel = std::make_shared<display::Shape>();
    panel->get_graphics().lineStyle(3, 0xFFFFFF);
    panel->get_graphics().beginFill(0xF2A541, 0.9);
    panel->get_graphics().drawRoundRect(24, 24, 240, 80, 20);
    stage->addChild(panel);

    auto spinner = std::make_shared<display::Sprite>();
    spinner->get_graphics().beginFill(0xE4572E);
    // Drawn around its own origin so that it turns about its centre, not a corner.
    spinner->get_graphics().drawRect(-30, -30, 60, 60);
    spinner->set_x(500);
    spinner->set_y(150);
    stage->addChild(spinner);

    int count = 0;
    // The captures by reference stay valid because run() returns before main's locals go. At 3
    // degrees a frame, the default 120 frames make one full turn.
    spinner->addEventListener(display::Event::ENTER_FRAME, [&](display::Event&) {
        spinner->set_rotation(spinner->get_rotation() + 3);
        if (++count >= frames) {
            if (!shot.empty()) app->writeScreenshot(shot);
            app->exit(0);
        }
    });
    return app->run();
}
