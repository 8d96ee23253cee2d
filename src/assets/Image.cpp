/*
 * Shows one sprite of an object class, plays its animations and sends its pixels and frame records
 * to the back end. The bitmap holds a single frame, while the sprite sheet holds the atlas that
 * the tileset cuts into tiles; animation geometry therefore takes its tile size from the bitmap.
 * Playback starts with selectAnimation, needs the running flag set afterwards, and then advances
 * through repeated stepAnimation calls. Edits to frames go through the current animation first and
 * the sheet second. Saving and version checks are asynchronous, and their outcomes are dispatched
 * as events from the image itself.
 */
#include "assets/Image.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "appstate/BuilderState.h"
#include "assets/Animation.h"
#include "assets/SpriteSheet.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "core/Perms.h"
#include "display/BitmapData.h"
#include "display/Sprite.h"
#include "display/Tileset.h"
#include "events/EntityClassEvent.h"
#include "events/VersionCheckEvent.h"
#include "game/World.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "ui/ConnectionAlert.h"
#include "appstate/Grid.h"
#include "ui/imageeditor/ColorPicker.h"
#include "util/Json.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "util/TagRegistry.h"

namespace assets {

using server::Json;
using server::RESTClientEvent;

std::shared_ptr<display::BitmapData> Image::_defaultImageData;
bool Image::debugEnabled = true;

namespace {
std::function<double()> defaultRandom() {
    // The engine is held by a shared pointer, so copies of the function continue one sequence
    // instead of repeating it.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

std::string lower(const std::string& s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values, which plain
    // char can give for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

std::function<double()> Image::random = defaultRandom();

Image::Image(std::shared_ptr<display::BitmapData> bitmapData, std::shared_ptr<AnimationMap> animations_)
    : display::Bitmap(std::move(bitmapData), "auto", false),
      animations(std::move(animations_)),
      debugContainer(std::make_shared<display::Sprite>()) {}

std::shared_ptr<Image> Image::self() { return std::static_pointer_cast<Image>(shared_from_this()); }

void Image::setPos(int32_t x, int32_t y) {
    set_x(x);
    set_y(y);
}

// The point given is the centre of the object's top-left cell, and the picture is centred on the
// whole block of cells. With 32-pixel cells, a 96-pixel picture and 3 columns, x = 16 gives 16 -
// 48 = -32, then 2 * 0.5 * 32 = 32 is added, so the left edge lands at 0.
void Image::setScale(int32_t x, int32_t y, double sx, double sy) {
    int32_t size = Grid::get_size();
    // The scale is set before width and height are read, so that the centring goes by the size as
    // scaled.
    set_scaleX(sx);
    set_scaleY(sy);
    int32_t dx = util::toInt32(x - get_width() * 0.5);
    int32_t dy = util::toInt32(y - get_height() * 0.5);
    auto owner = entity.lock();
    if (owner && owner->entityClass) {
        int32_t cols = owner->entityClass->get_cols();
        int32_t rows = owner->entityClass->get_rows();
        // Whole numbers wrap: a cell far out must not overflow.
        if (cols > 1) dx = util::wrapAdd(dx, util::toInt32((cols - 1) * 0.5 * size));
        if (rows > 1) dy = util::wrapAdd(dy, util::toInt32((rows - 1) * 0.5 * size));
    }
    set_x(dx);
    set_y(dy);
}

// Recomputes the visible area and the circle derived from it, then announces the change. Call it
// after the pixels change, since the stored values do not follow the bitmap by themselves.
void Image::cacheBounds() {
    LOG("=== CACHE IMAGE BOUNDS ===");
    LOG("prev: ", bounds.width, ",", bounds.height);
    const auto& picture = get_bitmapData();
    if (picture) {
        // The pixels that show: those with any alpha. Drawn onto a transparent
        // copy, exactly these come out other than 0, so the picture itself
        // tells without a copy.
        bounds = picture->getColorBoundsRect(0xFF000000, 0, false);
    } else {
        bounds = display::Rectangle();
    }
    // Half the longer side less one pixel, but at least 1: a 32 x 20 area gives 15, and an empty
    // one gives 1.
    boundRadius = std::max(1, util::toInt32(std::max(bounds.width, bounds.height) * 0.5) - 1);
    // The centre is in bitmap pixels, so the area's offset is added: x = 4 with width 24 gives 16.
    boundCenter = display::Point(util::toInt32(bounds.width * 0.5 + bounds.x),
                                 util::toInt32(bounds.height * 0.5 + bounds.y));
    LOG("new: ", bounds.width, ",", bounds.height);
    events::EntityClassEvent event(events::EntityClassEvent::BITMAP_BOUNDS_CHANGED);
    dispatchEvent(event);
}

// Needs the tileset, which exists only once set_spriteSheet has run; before that nothing is
// updated.
void Image::updateAnimationGeometry() {
    if (!animations || !tileset) return;
    const auto& picture = get_bitmapData();
    int32_t w = picture ? picture->get_width() : 0;
    int32_t h = picture ? picture->get_height() : 0;
    for (auto& [name, animation] : *animations) animation->updateGeometry(*tileset, w, h);
}

// Pixels and sheet are shared with the original, while each animation is cloned so that it plays
// on its own. The copy has no owner entity and no current animation, and its version is not
// carried over.
std::shared_ptr<Image> Image::clone() const {
    auto copy = std::make_shared<Image>(get_bitmapData(), std::make_shared<AnimationMap>());
    copy->boundRadius = boundRadius;
    copy->boundCenter = boundCenter;
    copy->bounds = bounds;
    if (_spriteSheet) copy->set_spriteSheet(_spriteSheet);
    copy->entityClassId = entityClassId;
    if (animations) {
        for (const auto& [name, animation] : *animations) {
            auto c = animation->clone();
            (*copy->animations)[c->get_name()] = c;
        }
    }
    return copy;
}

const std::shared_ptr<SpriteSheet>& Image::set_spriteSheet(std::shared_ptr<SpriteSheet> sheet) {
    _spriteSheet = std::move(sheet);
    auto atlas = _spriteSheet ? _spriteSheet->get_bitmapData() : nullptr;
    // An existing tileset object is kept and given the new atlas, so code that holds it needs no
    // new pointer. A null sheet leaves it with a null atlas.
    if (tileset)
        tileset->set_bitmapData(atlas);
    else
        tileset = std::make_shared<display::Tileset>(atlas);
    return _spriteSheet;
}

std::vector<std::string> Image::get_animationNames() const {
    std::vector<std::string> names;
    if (!animations) return names;
    for (const auto& [name, animation] : *animations) names.push_back(name);
    // Names equal but for case keep the map's order.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
    return names;
}

bool Image::get_animating() const { return currentAnimation && currentAnimation->running; }

std::shared_ptr<Animation> Image::animationByName(const std::string& name) const {
    if (!animations) return nullptr;
    auto it = animations->find(name);
    return it == animations->end() ? nullptr : it->second;
}

// Counts calls and acts once more than delay of them have passed: with delay 5, five calls return
// 0 and the sixth steps. A result of 0 can mean frame 0 or that nothing happened.
int32_t Image::stepAnimation() {
    if (!currentAnimation) return 0;
    int32_t old = skipped;
    skipped = old + 1;
    // The local pointer keeps the animation alive when currentAnimation is cleared below or
    // replaced by the callback.
    auto animation = currentAnimation;
    if (old < animation->data->delay) return 0;
    if (!animation->running && animation->goToState != Animation::STATE_PENDING) return 0;
    skipped = 0;
    // A frame held by goTo is reported again and never advanced, even while the animation is not
    // running.
    if (animation->goToState == Animation::STATE_PENDING) return animation->get_currentFrame();
    // The last frame sets done when it is reached, but that is acted on only at the next due call,
    // so the last frame is held as long as the others.
    if (!animation->done) return animation->step(1);
    animation->running = false;
    // Cleared before the callback runs, so that an animation the callback selects is not wiped out
    // afterwards.
    if (animation->revert) currentAnimation = nullptr;
    if (animation->completeCallback) {
        LOG("Trigger animation complete callback...");
        // Called through a copy, because the callback may select this same animation and so
        // overwrite completeCallback while it is executing.
        auto callback = animation->completeCallback;
        callback();
    }
    return 0;
}

void Image::revert() { currentAnimation = nullptr; }

// Makes the named animation current from its start. The reset leaves running false, so the caller
// must set it before frames advance. An empty name clears the current animation and counts as
// success; an unknown name clears it too but returns false.
bool Image::selectAnimation(const std::string& name, int32_t priority, bool loop, std::function<void()> callback,
                            bool revert_) {
    if (name.empty()) {
        currentAnimation = nullptr;
        return true;
    }
    // In play mode a running animation of higher priority stays, and the request is dropped
    // although true is returned: 5 running beats 3, but a second 5 takes over. The dropped
    // request's callback is never stored.
    if (BuilderState::mode == BuilderState::PLAY_MODE && currentAnimation && currentAnimation->running &&
        currentAnimation->priority > priority)
        return true;
    auto next = animationByName(name);
    if (currentAnimation && currentAnimation != next) currentAnimation->reset();
    currentAnimation = next;
    if (!next) {
        LOG("ERROR: unable to select animation: '", name, "'");
        return false;
    }
    next->loops = 0;
    next->loop = loop;
    next->reset();
    next->completeCallback = std::move(callback);
    next->revert = revert_;
    next->priority = priority;
    // Starts the counter at the delay, so the first stepAnimation call after running is set moves
    // from -1 to frame 0 without waiting.
    skipped = next->data->delay;
    return true;
}

void Image::reset() {
    reversed = false;
    set_alpha(1);
    if (auto owner = entity.lock()) {
        int32_t size = Grid::get_size();
        // Passes the centre of the owner's cell: column 2 with 32-pixel cells gives 16 + 64 = 80.
        setScale(util::toInt32(size * 0.5 + size * owner->gridPos.x), util::toInt32(size * 0.5 + size * owner->gridPos.y),
                 owner->initialScale.x, owner->initialScale.y);
    }
    currentAnimation = nullptr;
}

// An animation already stored under the same name is replaced.
void Image::insertAnimation(const std::shared_ptr<Animation>& animation) {
    if (!animation) return;
    if (!animations) animations = std::make_shared<AnimationMap>();
    (*animations)[animation->get_name()] = animation;
}

// The animation must not be null, since its name is read before anything else. It becomes current
// with looping on and priority 0.
std::shared_ptr<Animation> Image::addAnimation(const std::shared_ptr<Animation>& animation) {
    LOG("add new animation:", animation->get_name());
    insertAnimation(animation);
    selectAnimation(animation->get_name(), 0, true, nullptr, true);
    return animation;
}

void Image::deleteCurrentAnimation() {
    if (!currentAnimation) {
        LOG("can't delete null animation");
        return;
    }
    // The sheet, the map and the tag registry all need the animation or its name, so
    // currentAnimation is cleared last; it also keeps the object alive once the map has let go of
    // it.
    if (_spriteSheet) _spriteSheet->deleteAnimation(*currentAnimation);
    if (animations) animations->erase(currentAnimation->get_name());
    util::TagRegistry::get_instance()->unregisterAnimation(entityClassId, currentAnimation->get_name());
    currentAnimation = nullptr;
    // Makes the next save send the animation record even if the map is now empty.
    animDeleted = true;
}

void Image::addFrame() {
    if (!currentAnimation) {
        LOG("can't add frame to null animation");
        return;
    }
    // The new cell must exist in the animation before the sheet is told about it. The step then
    // moves on by one, which shows the new frame when the last one was current.
    currentAnimation->addFrame();
    if (_spriteSheet) _spriteSheet->addFrame(*currentAnimation);
    currentAnimation->step(1);
}

void Image::deleteFrame() {
    if (!currentAnimation) {
        LOG("can't delete frame from null animation");
        return;
    }
    // The index does not move until the step below, so the sheet still sees the position of the
    // deleted frame. Deleting index 2 of 3 leaves 2 frames, and the step wraps to 0, back in
    // range.
    currentAnimation->deleteFrame();
    if (_spriteSheet) _spriteSheet->deleteFrame(*currentAnimation);
    currentAnimation->step(1);
    animDeleted = true;
}

void Image::generateSpriteSheet() {
    set_spriteSheet(std::make_shared<SpriteSheet>(*this, std::nullopt));
    if (debugEnabled) debugView();
}

void Image::debugView() {
    auto parent = get_parent();
    if (_spriteSheet && debug) {
        // The old view may hang in the parent or in the container, so both are checked before it
        // is replaced; otherwise views would pile up.
        if (parent && parent->contains(debug.get())) parent->removeChild(debug);
        if (debugContainer && debugContainer->contains(debug.get())) debugContainer->removeChild(debug);
    }
    debug = std::make_shared<display::Sprite>();
    if (_spriteSheet && _spriteSheet->debug) debug->addChild(_spriteSheet->debug);
    if (debugContainer) debugContainer->addChild(debug);
    if (parent) parent->addChild(debug);
}

void Image::cleanup() { LOG("IMAGE CLEANUP MISSING!!"); }

// Writes delay, atlas cells and name for each animation, in the map's order. With no animations
// the list is still written, but empty, which is how a deletion of the last one is recorded.
std::string Image::animationsRecord() const {
    Json list = Json::array();
    if (animations) {
        for (const auto& [name, animation] : *animations) {
            Json offsets = Json::array();
            for (const auto& p : animation->data->frameOffsets) {
                Json cell = Json::object();
                cell["x"] = p.x;
                cell["y"] = p.y;
                offsets.push_back(std::move(cell));
            }
            Json entry = Json::object();
            entry["delay"] = animation->data->delay;
            entry["offsets"] = std::move(offsets);
            entry["name"] = name;
            list.push_back(std::move(entry));
        }
    }
    Json record = Json::object();
    record["animations"] = std::move(list);
    return util::writeJson(record);
}

// Sends up to two separate requests, first the animation record and then the PNG. Both report to
// the same handlers, so listeners may get two results for one save.
void Image::save() {
    if (!core::Perms::get_canSave()) {
        LOG("no permission to update images, skipping...");
        return;
    }
    bool hasAnimations = animations && !animations->empty();
    if (entityClassId < 1) {
        // Without a class id neither piece has a place on the back end: keep the
        // sprite dirty so the next save, once the class has its id, sends both.
        LOG("[ERROR] unable to save animations yet - no entity class id. mark dirty");
        dirty = true;
        return;
    }
    // The image must be owned by a shared pointer here, or shared_from_this throws.
    auto me = self();
    if (hasAnimations || animDeleted) {
        std::string json = animationsRecord();
        auto client = server::RESTClient::create("asset_image", entityClassId);
        client->addEventListener(RESTClientEvent::FAILURE, me, &Image::saveFailure);
        client->addEventListener(RESTClientEvent::SUCCESS, me, &Image::saveHandler);
        LOG("save animation data:", json, "for entityClassId:", entityClassId);
        client->invoke(server::requests::assetImageUpdateData(entityClassId, json));
    } else {
        LOG("no animation data to save");
    }
    // The atlas is preferred over the single-frame bitmap, because the saved offsets are cells of
    // the atlas.
    std::shared_ptr<display::BitmapData> atlas =
        _spriteSheet && _spriteSheet->get_bitmapData() ? _spriteSheet->get_bitmapData() : get_bitmapData();
    if (_spriteSheet && _spriteSheet->get_bitmapData())
        LOG("save PNG ", "spriteSheet w:", atlas->get_width());
    else
        LOG("save PNG ", "bitmapData w:", atlas ? atlas->get_width() : 0);
    auto client = server::RESTClient::create("asset_image", entityClassId);
    client->addEventListener(RESTClientEvent::FAILURE, me, &Image::saveFailure);
    client->addEventListener(RESTClientEvent::SUCCESS, me, &Image::saveHandler);
    std::vector<uint8_t> png = atlas ? atlas->encodePNG(atlas->get_rect(), false) : std::vector<uint8_t>();
    client->invoke(server::requests::assetImageUpdatePng(entityClassId, game::World::get_instance()->id, std::move(png)));
    // Cleared as soon as the requests are handed over, without waiting for their answers.
    dirty = false;
}

// Only an answer object with a numeric version changes the stored version; the event is passed on
// to the image's listeners either way.
void Image::saveHandler(RESTClientEvent& event) {
    if (event.response.is_object() && event.response.contains("version") && event.response["version"].is_number()) {
        version = util::toInt32Checked(event.response["version"].get<double>());
        LOG("New sprite version:", version);
    }
    dispatchEvent(event);
}

void Image::saveFailure(RESTClientEvent& event) {
    ui::ConnectionAlert::create("Unable to save sprite!");
    dispatchEvent(event);
}

void Image::checkVersion() {
    LOG("Checking sprite ", entityClassId, " to see if version is stale:", version);
    versionRestClient = server::RESTClient::create("asset_image", entityClassId);
    auto me = self();
    // Success and failure share one handler, so listeners get a result in both cases.
    versionRestClient->addEventListener(RESTClientEvent::SUCCESS, me, &Image::onVersionCheck);
    versionRestClient->addEventListener(RESTClientEvent::FAILURE, me, &Image::onVersionCheck);
    versionRestClient->invoke(server::requests::assetImageVersion(entityClassId));
}

void Image::onVersionCheck(RESTClientEvent& event) {
    // An answer that is not a number counts as version 0, which looks stale against any other
    // version. Listeners should therefore read the failed flag before trusting the comparison.
    int32_t newVersion = event.response.is_number() ? util::toInt32Checked(event.response.get<double>()) : 0;
    LOG("Sprite version check complete. old: ", version, " new:", newVersion);
    events::VersionCheckEvent result(version != newVersion);
    result.failed = event.get_type() == RESTClientEvent::FAILURE;
    dispatchEvent(result);
    if (versionRestClient) versionRestClient->cleanup();
    versionRestClient = nullptr;
}

// Any hue, with saturation below 0.6 and a fixed value of 0.55, keeps the colours muted. The full
// alpha byte makes the signed result negative.
int32_t Image::randomColor() {
    double h = random() * 360;
    double s = random() * 0.6;
    uint32_t c = ui::imageeditor::ColorPicker::hsvToRgb(h, s, 0.55, 1) | 0xFF000000u;
    return static_cast<int32_t>(c);
}

uint32_t Image::randomColorUint() { return static_cast<uint32_t>(randomColor()) | 0xFF000000u; }

// Paints a bevelled square in a new random colour on each call. The brightness goes from about
// 0.55 for the base to 0.825 for the light part and 0.275 for the dark part.
std::shared_ptr<Image> Image::get_defaultImage() {
    using ui::imageeditor::ColorPicker;
    int32_t size = Grid::get_size();
    auto hsl = ColorPicker::rgbToHsv(static_cast<uint32_t>(randomColor()));
    double h = hsl[0], s = hsl[1], l = hsl[2];
    uint32_t base = ColorPicker::hsvToRgb(h, s, l) | 0xFF000000u;
    _defaultImageData = std::make_shared<display::BitmapData>(size, size, true, base);
    l *= 1.5;
    uint32_t light = ColorPicker::hsvToRgb(h, s, l) | 0xFF000000u;
    // A triangle pointing down from the top edge, laid out for 32 pixels: row 0 covers x 0 to 31,
    // and row 15 only 15 and 16.
    for (int y = 0; y <= 15; ++y)
        for (int x = y; x <= 31 - y; ++x) _defaultImageData->setPixel32(x, y, light);
    l /= 3;
    uint32_t dark = ColorPicker::hsvToRgb(h, s, l) | 0xFF000000u;
    // The matching triangle rises from the bottom edge: row 17 covers 15 and 16, and row 31 covers
    // 1 to 30.
    for (int y = 17; y <= 31; ++y)
        for (int x = 32 - y; x <= y - 1; ++x) _defaultImageData->setPixel32(x, y, dark);
    // The image gets its own copy of the pixels, so painting on it leaves the static picture
    // unchanged.
    auto image = std::make_shared<Image>(_defaultImageData->clone(), std::make_shared<AnimationMap>());
    image->cacheBounds();
    return image;
}

void Image::resetStatics() {
    _defaultImageData.reset();
    debugEnabled = true;
    random = defaultRandom();
}

}  // namespace assets
