/*
 * Moves the current level's view by writing scroll, parallax and zoom into its render surface.
 * Frame ticks and signals both enter through evaluate, where the input index picks a direct move,
 * a shake, a zoom or follow. applyX and applyY do the writing and remember the edge in prevX and
 * prevY, so an input that repeats the position sends nothing. A path that sends an output leaves
 * without endProfile; one that sends nothing calls it.
 */
#include "logic/components/View.h"

#include <algorithm>
#include <cmath>

#include "core/Entity.h"
#include "game/Level.h"
#include "game/World.h"
#include "logic/components/Rows.h"
#include "render/IRenderSurface.h"
#include "appstate/Grid.h"
#include "server/ObjectOwners.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace logic::components {

namespace {
using V = View;
const Node::Setting viewSettings[] = {intRow<V, &V::parallax>("parallax"), flagRow<V, &V::scrollX>("scrollX"),
                                  flagRow<V, &V::scrollY>("scrollY"),  intRow<V, &V::minLeft>("minLeft"),
                                  intRow<V, &V::maxRight>("maxRight"), intRow<V, &V::top>("top"),
                                  intRow<V, &V::bottom>("bottom"),     flagRow<V, &V::repeatBG>("repeatBG")};

// Fetched anew instead of being kept, because the surface belongs to the level; null while no
// level is loaded.
render::IRenderSurface* surfaceNow() {
    auto level = game::World::get_instance()->get_level();
    return level ? level->renderSurface.get() : nullptr;
}

}  // namespace

int32_t View::shakeX = 0;
int32_t View::shakeY = 0;

std::shared_ptr<View> View::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<View>(cls);
    auto world = game::World::get_instance();
    int32_t cell = std::max(1, Grid::get_size());
    // The default bounds make one screen: with a view 640 wide and cells of 32, maxRight is 640 /
    // 32 - 1 = 19, and follow then computes a right limit of 20 * 32 - 640 = 0.
    n->maxRight = world->get_viewWidth() / cell - 1;
    n->bottom = world->get_viewHeight() / cell - 1;
    n->name = "Camera";
    n->iconName = "video.png";
    n->behaviorType = PATH;
    n->inputNames = {"set x", "set y", "move x", "move y", "zoom"};
    n->outputNames = {"out", "out", "out", "out", "out"};
    n->passIndices = {true, true, true, true, true};
    n->setup(record, 5, 5);
    resetOnToggleMode[n] = true;
    n->isTrigger = true;
    n->_active = true;
    n->serializable(record, viewSettings);
    n->initialized = false;
    return n;
}

// Index -1 matches no input and so reaches the default branch, follow.
void View::trigger(const EntityPtr& entity, double) { evaluate(entity, -1, 1.0, std::nullopt, nullptr); }

// The edge is negated for the surface: a left edge of 200 becomes a scroll of -200.
void View::applyX(render::IRenderSurface& s, int32_t left) {
    s.bgScroll.x = -left;
    s.scroll.x = -left;
    s.parallax = parallax;
    prevX = left;
}

void View::applyY(render::IRenderSurface& s, int32_t t) {
    s.bgScroll.y = -t;
    s.scroll.y = -t;
    s.parallax = parallax;
    prevY = t;
}

void View::evaluate(const EntityPtr& entity, int32_t index, Value value, const Text& text, const List& list) {
    Node::evaluate(entity, index, value, text, list);
    auto* surface = surfaceNow();
    // Signals sent while no level is loaded have nothing to move.
    if (!surface) {
        endProfile();
        return;
    }
    if (!initialized) {
        initialized = true;
        surface->repeatBG = repeatBG;
    }
    if (!entity || !entity->get_image() || server::ObjectOwners::anotherPlayers(*entity)) {
        endProfile();
        return;
    }
    double v = value.value_or(0.0);
    switch (index) {
        case 0: {
            int32_t left = util::toInt32Checked(v + shakeX);
            if (left == prevX) break;
            applyX(*surface, left);
            evaluateOutputs(entity, 0, double(left), std::nullopt, nullptr);
            return;
        }
        case 1: {
            int32_t t = util::toInt32Checked(v + shakeY);
            if (t == prevY) break;
            applyY(*surface, t);
            evaluateOutputs(entity, 1, double(t), std::nullopt, nullptr);
            return;
        }
        case 2:
            // The offset is stored for later positions even when the edge stays, and is applied at
            // once as the edge itself: 5 puts the left edge at 5.
            shakeX = util::toInt32Checked(v);
            LOG("SHAKE!");
            if (shakeX == prevX) break;
            LOG("...");
            applyX(*surface, shakeX);
            evaluateOutputs(entity, 2, double(shakeX), std::nullopt, nullptr);
            return;
        case 3:
            shakeY = util::toInt32Checked(v);
            if (shakeY == prevY) break;
            applyY(*surface, shakeY);
            evaluateOutputs(entity, 3, double(shakeY), std::nullopt, nullptr);
            return;
        case 4: {
            // The value is a percentage: 50 gives 0.5. The limits keep the zoom above zero, so 0
            // becomes 0.01 and 1 is sent on.
            double z = std::min(std::max(v / 100, 0.01), 100.0);
            surface->set_zoom(z);
            evaluateOutputs(entity, 4, z * 100, std::nullopt, nullptr);
            return;
        }
        default: follow(entity, *surface); return;
    }
    endProfile();
}

void View::follow(const EntityPtr& entity, render::IRenderSurface& surface) {
    auto world = game::World::get_instance();
    int32_t cell = Grid::get_size();
    bool fired = false;
    if (scrollX) {
        double originX = entity->get_fastOrigin().x;
        int32_t w = world->get_viewWidth();
        // Half a view left of the origin centres the object: origin 1500 in a view 640 wide gives
        // 1180. With cells of 32 and maxRight 49 the right limit is 50 * 32 - 640 = 960, which
        // then wins.
        int32_t left = util::toInt32Checked(originX - double(util::toInt32Checked(w * 0.5)));
        // Columns far out wrap as whole numbers instead of overflowing.
        int32_t lo = util::wrapMul(minLeft, cell);
        int32_t hi = util::wrapSub(util::wrapMul(util::wrapAdd(maxRight, 1), cell), w);
        if (left < lo) left = lo;
        // The right bound is tested last and wins when the bounds are narrower than the view.
        if (left > hi) left = hi;
        // Added after the bounds, so a shake may push the view past them.
        left = util::wrapAdd(left, shakeX);
        // Compared with the surface rather than prevX, because another camera node may have
        // scrolled it since.
        if (surface.scroll.x != -left) {
            applyX(surface, left);
            fired = true;
            evaluateOutputs(entity, 0, double(left), std::nullopt, nullptr);
        }
    }
    // A node behind "x" may have unloaded the level.
    auto* s = surfaceNow();
    if (scrollY && s) {
        double originY = entity->get_fastOrigin().y;
        int32_t h = world->get_viewHeight();
        int32_t t = util::toInt32Checked(originY - double(util::toInt32Checked(h * 0.5)));
        int32_t lo = util::wrapMul(top, cell);
        int32_t hi = util::wrapSub(util::wrapMul(util::wrapAdd(bottom, 1), cell), h);
        if (t < lo) t = lo;
        if (t > hi) t = hi;
        t = util::wrapAdd(t, shakeY);
        if (s->scroll.y != -t) {
            applyY(*s, t);
            fired = true;
            evaluateOutputs(entity, 1, double(t), std::nullopt, nullptr);
        }
    }
    if (!fired) endProfile();
}

void View::reset(bool) {
    _active = true;
    auto* surface = surfaceNow();
    if (!surface) return;
    surface->set_zoom(1);
    shakeX = 0;
    shakeY = 0;
    surface->bgScroll = {};
    surface->scroll = {};
    // Differs from the 0 just scrolled to, so that a first "set x" or "set y" of 0 is still
    // applied and sent on.
    prevX = -999;
    prevY = -999;
    surface->repeatBG = repeatBG;
}

}  // namespace logic::components
