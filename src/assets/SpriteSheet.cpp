/*
 * Keeps an image's animation frames in two forms and converts between them. Joined, the frames are
 * cells of one atlas bitmap, located by the offsets in each animation's data; split, each
 * animation name has its own list of bitmaps. Editing follows the order split, change frames,
 * join, as addFrame, deleteFrame and resize touch the lists and leave the atlas alone. Cell 0 of
 * the atlas holds the default frame, which is also kept as its own bitmap. Offsets count cells,
 * not pixels, so they are multiplied by frameSize when pixels are read.
 */
#include "assets/SpriteSheet.h"

#include "assets/Animation.h"
#include "assets/Image.h"
#include "display/Sprite.h"
#include "math/GridUtils.h"
#include "util/Log.h"
#include "util/Numbers.h"

namespace assets {

namespace {
constexpr uint32_t TRANSPARENT_FILL = 0x00FFFFFF;
constexpr uint32_t NEW_FRAME_FILL = 0xFF00FF00;

int dim(double v) { return std::max(0, util::toInt32(v)); }
}  // namespace

SpriteSheet::SpriteSheet(const Image& image, std::optional<display::Point> size)
    : debug(std::make_shared<display::Sprite>()) {
    joined = true;
    const auto& picture = image.get_bitmapData();
    // A clone, so edits to the default frame don't reach the image's own bitmap. Without a picture
    // it is 0 by 0, and so is frameSize.
    defaultFrame = picture ? picture->clone() : std::make_shared<display::BitmapData>(0, 0, true, TRANSPARENT_FILL);
    frameSize = display::Point(defaultFrame->get_width(), defaultFrame->get_height());
    int w = size ? dim(size->x) : defaultFrame->get_width();
    int h = size ? dim(size->y) : defaultFrame->get_height();
    _bitmapData = std::make_shared<display::BitmapData>(w, h, true, TRANSPARENT_FILL);
    if (picture) _bitmapData->copyPixels(*picture, frameRect(), display::Point(0, 0));
}

// The atlas is copied, so the caller keeps its own. The default frame still comes from the image,
// and the frame lists stay empty until split.
std::shared_ptr<SpriteSheet> SpriteSheet::fromLoadedData(const Image& image, const display::BitmapData& atlas) {
    auto sheet = std::make_shared<SpriteSheet>(
        image, display::Point(atlas.get_width(), atlas.get_height()));
    sheet->_bitmapData->copyPixels(atlas, atlas.get_rect(), display::Point(0, 0));
    return sheet;
}

display::Rectangle SpriteSheet::frameRect() const { return {0, 0, frameSize.x, frameSize.y}; }

void SpriteSheet::set_bitmapData(std::shared_ptr<display::BitmapData> atlas) {
    // The old atlas is disposed of here, so nothing else may still be drawing from it. Setting the
    // same bitmap again must not destroy it, hence the comparison.
    if (_bitmapData && _bitmapData != atlas) _bitmapData->dispose();
    _bitmapData = std::move(atlas);
}

std::shared_ptr<display::BitmapData> SpriteSheet::generateFrame() const {
    return std::make_shared<display::BitmapData>(dim(frameSize.x), dim(frameSize.y), true, NEW_FRAME_FILL);
}

// Cuts each animation's cells out of the atlas into separate bitmaps, using the offsets in the
// animation's data. The atlas itself stays; an earlier list under the same name is replaced.
void SpriteSheet::split(const Image& image) {
    for (const auto& name : image.get_animationNames()) {
        LOG("split animation:", name);
        auto animation = image.animationByName(name);
        Frames frames;
        size_t count = animation ? animation->data->frameOffsets.size() : 0;
        for (size_t j = 0; j < count; ++j) {
            LOG("push frame:", j);
            auto frame = generateFrame();
            readFrameFromAtlas(*frame, static_cast<int32_t>(j), animation.get());
            frames.push_back(frame);
        }
        animationFrames[name] = std::move(frames);
    }
    joined = false;
}

// Rebuilds the atlas from the lists and rewrites the offsets to match. The old atlas can go first
// because nothing is read from it: the pixels come from defaultFrame and animationFrames. The
// lists must therefore be filled beforehand, normally by split.
void SpriteSheet::join(const Image& image) {
    if (_bitmapData) _bitmapData->dispose();
    // Starts at 1 for the default frame. Animations with 3 and 2 frames give n = 6: cell 0 for the
    // default, cells 1 to 5 for the frames.
    int32_t n = 1;
    auto names = image.get_animationNames();
    for (const auto& name : names) {
        auto it = animationFrames.find(name);
        if (it != animationFrames.end()) n += static_cast<int32_t>(it->second.size());
    }
    auto grid = math::GridUtils::calcGrid(n);
    int32_t columns = util::toInt32(grid.x);
    int32_t rows = util::toInt32(grid.y);
    LOG("Join sheet grid calculated. frames:", n, " cols:", columns, " rows:", rows);
    _bitmapData = std::make_shared<display::BitmapData>(dim(frameSize.x * columns), dim(frameSize.y * rows), true,
                                                        TRANSPARENT_FILL);
    LOG("new atlas created: ", _bitmapData->get_width(), ",", _bitmapData->get_height());
    _bitmapData->copyPixels(*defaultFrame, frameRect(), display::Point(0, 0));

    int32_t k = 1;
    for (const auto& name : image.get_animationNames()) {
        auto it = animationFrames.find(name);
        if (it == animationFrames.end()) continue;
        auto animation = image.animationByName(name);
        for (size_t i = 0; i < it->second.size(); ++i) {
            auto cell = math::GridUtils::gridPos(k, columns);
            LOG("fetch new offset [", k, "]: ", columns, ",", rows);
            LOG("offset [", k, "]: ", cell.x, ",", cell.y);
            if (animation) {
                // Offsets live in the animation's shared frame data, so clones of the image see
                // the new layout too.
                auto& offsets = animation->data->frameOffsets;
                if (offsets.size() <= i) offsets.resize(i + 1);
                offsets[i] = display::Point(cell.x, cell.y);
            }
            _bitmapData->copyPixels(*it->second[i], frameRect(),
                                    display::Point(cell.x * frameSize.x, cell.y * frameSize.y));
            ++k;
        }
    }
    joined = true;
}

void SpriteSheet::readFrameFromAtlas(display::BitmapData& target, int32_t index, const Animation* animation) const {
    if (!animation) {
        LOG("ERROR: cannot read frame from null animation");
        return;
    }
    const auto& offsets = animation->data->frameOffsets;
    if (index < 0 || static_cast<size_t>(index) >= offsets.size()) {
        LOG("ERROR: null offset for frame:", index);
        return;
    }
    const auto& off = offsets[static_cast<size_t>(index)];
    LOG("readFrameFromAtlas: animation:'", animation->get_name(), "' index [", index, "]: ", off.x, ",", off.y);
    if (!_bitmapData) return;
    // With 32 by 32 frames, offset (2, 1) reads the area starting at pixel (64, 32).
    target.copyPixels(*_bitmapData, display::Rectangle(off.x * frameSize.x, off.y * frameSize.y, frameSize.x, frameSize.y),
                      display::Point(0, 0));
}

// Looks in the split lists only; null means no animation, no list under its name or an index out
// of range.
std::shared_ptr<display::BitmapData> SpriteSheet::currentFrame(const Animation* animation) const {
    if (!animation) {
        LOG("ERROR: attempt to get current frame of null animation");
        return nullptr;
    }
    auto it = animationFrames.find(animation->get_name());
    if (it == animationFrames.end()) {
        LOG("ERROR: no frames available for animation '", animation->get_name(), "'");
        return nullptr;
    }
    int32_t i = animation->get_currentFrame();
    if (i < 0 || static_cast<size_t>(i) >= it->second.size()) return nullptr;
    return it->second[static_cast<size_t>(i)];
}

void SpriteSheet::writeToCurrentFrame(const display::BitmapData& source, const Animation* animation) {
    if (joined) {
        LOG("ERROR - writing to atlas unsupported currently");
        return;
    }
    auto frame = currentFrame(animation);
    if (!frame) {
        LOG("ERROR - current frame is null: cannot write");
        return;
    }
    LOG("writing new bitmap data to current animation frame");
    frame->copyPixels(source, frameRect(), display::Point(0, 0));
}

// Unlike writing, reading works in both forms: from the atlas cell when joined, from the list
// otherwise. When no frame is found, target is left unchanged.
void SpriteSheet::readFromCurrentFrame(display::BitmapData& target, const Animation* animation) const {
    if (joined) {
        auto off = animation ? animation->currentFrameOffset() : std::nullopt;
        // Only a frame that exists can be read; the editor makes one current first.
        if (!off || !_bitmapData) {
            LOG("ERROR - current frame is null: cannot read");
            return;
        }
        target.copyPixels(*_bitmapData,
                          display::Rectangle(off->x * frameSize.x, off->y * frameSize.y, frameSize.x, frameSize.y),
                          display::Point(0, 0));
        return;
    }
    auto frame = currentFrame(animation);
    if (!frame) {
        LOG("ERROR - current frame is null: cannot read");
        return;
    }
    target.copyPixels(*frame, frameRect(), display::Point(0, 0));
}

void SpriteSheet::readFromDefaultFrame(display::BitmapData& target) const {
    target.copyPixels(*defaultFrame, defaultFrame->get_rect(), display::Point(0, 0));
}

void SpriteSheet::updateDefaultFrame(const display::BitmapData& source) {
    display::Rectangle r(0, 0, defaultFrame->get_width(), defaultFrame->get_height());
    defaultFrame->copyPixels(source, r, display::Point(0, 0));
    // Cell 0 is refreshed as well, so the atlas shows the new default without a join.
    if (_bitmapData) _bitmapData->copyPixels(*defaultFrame, r, display::Point(0, 0));
}

// Inserts a copy of the current frame right after it: with 3 frames and index 1, the copy lands at
// index 2. Index -1 puts a copy of the default at the front. Cloning keeps later edits to one
// frame out of the other.
void SpriteSheet::addFrame(const Animation& animation) {
    auto it = animationFrames.find(animation.get_name());
    if (it == animationFrames.end()) {
        animationFrames[animation.get_name()].push_back(defaultFrame->clone());
        return;
    }
    auto& frames = it->second;
    int32_t i = animation.get_currentFrame();
    // The copied frame must exist; without one the new frame starts as the default picture.
    auto source = (i >= 0 && static_cast<size_t>(i) < frames.size()) ? frames[static_cast<size_t>(i)] : defaultFrame;
    size_t at = static_cast<size_t>(std::max(i + 1, 0));
    if (at > frames.size()) at = frames.size();
    frames.insert(frames.begin() + static_cast<std::ptrdiff_t>(at), source->clone());
}

// Index -1 removes the last frame; another index outside the list removes nothing.
void SpriteSheet::deleteFrame(const Animation& animation) {
    auto it = animationFrames.find(animation.get_name());
    if (it == animationFrames.end() || it->second.empty()) return;
    auto& frames = it->second;
    int32_t i = animation.get_currentFrame();
    if (i == -1) {
        frames.pop_back();
    } else if (i >= 0 && static_cast<size_t>(i) < frames.size()) {
        frames.erase(frames.begin() + i);
    }
}

void SpriteSheet::deleteAnimation(const Animation& animation) { animationFrames.erase(animation.get_name()); }

void SpriteSheet::resize(const display::BitmapData& newDefaultFrame) {
    defaultFrame = newDefaultFrame.clone();
    frameSize = display::Point(defaultFrame->get_width(), defaultFrame->get_height());
    // Pixels are copied from the top left without scaling: larger frames keep the new-frame fill
    // around the old picture, smaller ones are cropped.
    for (auto& [name, frames] : animationFrames) {
        Frames resized;
        for (const auto& old : frames) {
            auto frame = generateFrame();
            frame->copyPixels(*old, frameRect(), display::Point(0, 0));
            resized.push_back(frame);
        }
        frames = std::move(resized);
    }
}

void SpriteSheet::cleanup(const Animation* onDisplay) {
    for (auto& [name, frames] : animationFrames) {
        for (const auto& frame : frames) {
            LOG("dispose frames for animation:", name);
            // The frame on display may still be drawn, so its bitmap isn't disposed of; clear()
            // below merely drops this reference to it. With a null onDisplay every frame is
            // disposed of.
            if (frame != currentFrame(onDisplay)) {
                frame->dispose();
            } else {
                LOG("don't dispose current frame...");
            }
        }
    }
    // Cleared only after the loop, since currentFrame looks frames up in this map.
    animationFrames.clear();
}

}  // namespace assets
