#pragma once
// The pictures of one sprite: its default frame and the frames of its named
// animations, either packed into one atlas (joined) or split into one bitmap
// per frame (for editing). The atlas is the sprite PNG the back end stores:
//
//   n cells = 1 (default frame) + every frame of every animation with frames;
//   columns = ceil(sqrt n), rows = floor(sqrt n + 0.5); cell k at
//   (k mod columns, k div columns); cell 0 the default frame, then the
//   animations in case-insensitive name order, frames in order; unused cells
//   transparent. Frame offsets are written in cells.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/BitmapData.h"
#include "display/Point.h"

namespace display {
class Sprite;
}

namespace assets {

class Animation;
class Image;

class SpriteSheet {
public:
    using Frames = std::vector<std::shared_ptr<display::BitmapData>>;

    display::Point frameSize;
    std::shared_ptr<display::BitmapData> defaultFrame;
    bool joined = true;
    std::map<std::string, Frames> animationFrames;
    std::shared_ptr<display::Sprite> debug;

    // A joined sheet whose atlas holds the image's picture (of `size` pixels
    // when given, else the picture's size).
    SpriteSheet(const Image& image, std::optional<display::Point> size);
    static std::shared_ptr<SpriteSheet> fromLoadedData(const Image& image, const display::BitmapData& atlas);

    const std::shared_ptr<display::BitmapData>& get_bitmapData() const { return _bitmapData; }
    // Replaces the atlas, disposing the old one.
    void set_bitmapData(std::shared_ptr<display::BitmapData> atlas);

    // A new frame: opaque green, of the default frame's size.
    std::shared_ptr<display::BitmapData> generateFrame() const;
    void split(const Image& image);
    void join(const Image& image);
    void readFrameFromAtlas(display::BitmapData& target, int32_t index, const Animation* animation) const;
    std::shared_ptr<display::BitmapData> currentFrame(const Animation* animation) const;
    void writeToCurrentFrame(const display::BitmapData& source, const Animation* animation);
    void readFromCurrentFrame(display::BitmapData& target, const Animation* animation) const;
    void readFromDefaultFrame(display::BitmapData& target) const;
    void updateDefaultFrame(const display::BitmapData& source);
    void addFrame(const Animation& animation);
    void deleteFrame(const Animation& animation);
    void deleteAnimation(const Animation& animation);
    void resize(const display::BitmapData& newDefaultFrame);
    void cleanup(const Animation* onDisplay);
    // Returns no display object.
    std::shared_ptr<display::Sprite> debugDisplay() const { return nullptr; }

private:
    display::Rectangle frameRect() const;
    std::shared_ptr<display::BitmapData> _bitmapData;
};

}  // namespace assets
