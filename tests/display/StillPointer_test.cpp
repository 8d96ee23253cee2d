// A pointer that does not move is tested again only when something that decides
// what lies under it changed; whatever changes that still rolls over and out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/MouseEvent.h"
#include "display/Shape.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "display/Tileset.h"

using namespace display;

namespace {

// A box that counts how often a hit test asks it about a point.
class CountingBox : public Sprite {
public:
    bool hitTestContent(double x, double y) const override {
        ++asked;
        return Sprite::hitTestContent(x, y);
    }
    mutable int asked = 0;
};

template <class T = Sprite>
std::shared_ptr<T> box(const std::string& name, double x, double y, double w, double h) {
    auto s = std::make_shared<T>();
    s->set_name(name);
    s->set_x(x);
    s->set_y(y);
    s->get_graphics().beginFill(0x808080);
    s->get_graphics().drawRect(0, 0, w, h);
    return s;
}

// A stage with a back box over all of it, a box `a` holding a box `inner`, and
// a few more objects that the cases move about. The mask is off the stage.
struct Scene {
    std::shared_ptr<Stage> stage = Stage::create(100, 100);
    std::shared_ptr<CountingBox> back = box<CountingBox>("back", 0, 0, 100, 100);
    std::shared_ptr<Sprite> a = box("a", 10, 10, 20, 20);
    std::shared_ptr<Sprite> inner = box("inner", 2, 2, 10, 10);
    std::shared_ptr<Sprite> b = box("b", 60, 60, 20, 20);
    std::shared_ptr<Shape> mask = std::make_shared<Shape>();
    std::shared_ptr<Tilemap> map;
    std::shared_ptr<Tile> tile = std::make_shared<Tile>(0, 70, 70);
    std::shared_ptr<TextField> text = std::make_shared<TextField>();
    std::shared_ptr<Bitmap> bitmap = std::make_shared<Bitmap>();
    std::vector<std::string> lines;
    int64_t now = 0;

    Scene() {
        auto sheet = std::make_shared<BitmapData>(8, 8, true, 0xFF00FF00);
        map = std::make_shared<Tilemap>(100, 100, std::make_shared<Tileset>(sheet, std::vector<Rectangle>{{0, 0, 8, 8}}));
        map->set_name("map");
        map->addTile(tile);
        text->set_name("text");
        text->set_x(80);
        text->set_width(10);
        text->set_height(10);
        bitmap->set_name("bitmap");
        bitmap->set_x(5);
        bitmap->set_y(90);
        mask->get_graphics().beginFill(0);
        mask->get_graphics().drawRect(0, 0, 100, 100);
        stage->addChild(back);
        stage->addChild(map);
        stage->addChild(text);
        stage->addChild(bitmap);
        stage->addChild(a);
        a->addChild(inner);
        for (auto o : std::vector<std::shared_ptr<DisplayObject>>{back, a, inner, b, map, text, bitmap})
            for (const char* type : {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT})
                o->addEventListener(type, [this, name = o->get_name()](Event& e) {
                    lines.push_back(e.get_type() + "@" + name);
                });
    }
    void pointAt(double x, double y) {
        stage->handleMouseMove(x, y);
        lines.clear();
    }
    std::vector<std::string> frame() {
        lines.clear();
        stage->enterFrame(now += 16);
        return lines;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(StillPointer, WhatComesOrGoesUnderAStillPointerRollsOverAndOut) {
    struct Case {
        const char* name;
        double x, y;  // where the pointer rests
        std::function<void(Scene&)> change;
        Lines events;
    };
    const std::vector<Case> cases = {
        {"moves away", 15, 15, [](Scene& s) { s.a->set_x(40); }, {"rollOut@inner", "rollOut@a", "rollOver@back"}},
        {"moves under it", 65, 65,
         [](Scene& s) {
             s.a->set_x(50);
             s.a->set_y(50);
         },
         {"rollOut@back", "rollOver@a"}},
        {"appears", 65, 65, [](Scene& s) { s.stage->addChild(s.b); }, {"rollOut@back", "rollOver@b"}},
        {"removed", 25, 25, [](Scene& s) { s.stage->removeChild(s.a); }, {"rollOut@a", "rollOver@back"}},
        // The removed child has no parent left to stay inside of.
        {"child removed", 13, 13, [](Scene& s) { s.a->removeChild(s.inner); }, {"rollOut@inner", "rollOver@a"}},
        {"put below", 25, 25, [](Scene& s) { s.stage->setChildIndex(s.a, 0); }, {"rollOut@a", "rollOver@back"}},
        {"invisible", 25, 25, [](Scene& s) { s.a->set_visible(false); }, {"rollOut@a", "rollOver@back"}},
        {"mouse disabled", 25, 25, [](Scene& s) { s.a->set_mouseEnabled(false); }, {"rollOut@a"}},
        {"children kept from the mouse", 13, 13, [](Scene& s) { s.a->set_mouseChildren(false); },
         {"rollOut@inner"}},
        {"masked", 25, 25,
         [](Scene& s) {
             s.mask->set_x(50);
             s.a->set_mask(s.mask);
         },
         {"rollOut@a", "rollOver@back"}},
        {"mask moves", 25, 25,
         [](Scene& s) {
             s.a->set_mask(s.mask);
             s.frame();
             s.mask->set_x(50);
         },
         {"rollOut@a", "rollOver@back"}},
        {"scroll rect", 25, 25, [](Scene& s) { s.a->set_scrollRect(Rectangle(0, 0, 10, 10)); },
         {"rollOut@a", "rollOver@back"}},
        {"drawing cleared", 25, 25, [](Scene& s) { s.a->get_graphics().clear(); }, {"rollOut@a", "rollOver@back"}},
        {"tile moves under it", 15, 95,
         [](Scene& s) {
             s.tile->x = 10;
             s.tile->y = 90;
         },
         {"rollOut@back", "rollOver@map"}},
        {"tile added under it", 15, 95, [](Scene& s) { s.map->addTile(std::make_shared<Tile>(0, 10, 90)); },
         {"rollOut@back", "rollOver@map"}},
        {"text field grows", 85, 15, [](Scene& s) { s.text->set_height(20); }, {"rollOut@back", "rollOver@text"}},
        // A bitmap takes no input itself: the stage under it does.
        {"bitmap gets pixels", 7, 92,
         [](Scene& s) { s.bitmap->set_bitmapData(std::make_shared<BitmapData>(4, 4)); }, {"rollOut@back"}},
        // Changes that leave the same object on top say nothing.
        {"change elsewhere", 25, 25, [](Scene& s) { s.b->set_x(0); }, {}},
        {"added below", 25, 25,
         [](Scene& s) {
             s.stage->addChildAt(s.b, 0);
             s.b->set_x(10);
         },
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.pointAt(c.x, c.y);
        EXPECT_EQ(s.frame(), Lines{});
        c.change(s);
        EXPECT_EQ(s.frame(), c.events);
        EXPECT_EQ(s.frame(), Lines{});
    }
}

TEST(StillPointer, AStillTreeIsNotTestedAgain) {
    Scene s;
    s.pointAt(50, 50);  // over the back box only
    int asked = s.back->asked;
    EXPECT_GT(asked, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
    // Writing the values they already have changes nothing.
    s.a->set_x(s.a->get_x());
    s.tile->x = 70;
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
    // Anything moving is looked at once, then the tree is still again.
    s.b->set_y(1);
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked + 1);
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked + 1);
    // A listener that changes the tree while the pointer is tested is seen on the next frame.
    s.back->addEventListener(MouseEvent::ROLL_OUT, [&](Event&) { s.a->set_x(40); });
    s.stage->handleMouseMove(15, 15);
    EXPECT_EQ(s.frame(), (Lines{"rollOut@inner", "rollOut@a", "rollOver@back"}));
    // Once the pointer has left the window nothing is tested.
    s.stage->handleMouseLeave();
    asked = s.back->asked;
    s.a->set_x(10);
    EXPECT_EQ(s.frame(), Lines{});
    EXPECT_EQ(s.back->asked, asked);
}
