#pragma once
// The sprite of an object class: a bitmap showing the class's picture (its
// default frame), the class's named animations, its sprite sheet with a
// tileset over the atlas, the picture's visible bounds and the playback of the
// current animation. Each placed object shows a clone that shares the bitmap,
// the sheet and the frame data, and steps its own animations.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/Bitmap.h"
#include "display/Point.h"
#include "display/Rectangle.h"

namespace display {
class Sprite;
class Tileset;
}  // namespace display
namespace core {
class Entity;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server

namespace assets {

class Animation;
class SpriteSheet;

class Image : public display::Bitmap {
public:
    using AnimationMap = std::map<std::string, std::shared_ptr<Animation>>;

    int32_t entityClassId = 0;
    std::shared_ptr<Animation> currentAnimation;
    int32_t version = 0;
    display::Rectangle bounds{0, 0, 32, 32};
    display::Point boundCenter;
    int32_t boundRadius = 0;
    // The caller's map, shared, not copied.
    std::shared_ptr<AnimationMap> animations;
    bool reversed = false;
    bool verticalFlip = false;
    bool dirty = false;
    int32_t skipped = 0;
    bool animDeleted = false;
    bool physicsDirty = false;
    std::shared_ptr<display::Tileset> tileset;
    std::shared_ptr<display::Sprite> debugContainer;
    std::shared_ptr<display::Sprite> debug;
    std::weak_ptr<core::Entity> entity;
    std::shared_ptr<server::RESTClient> versionRestClient;

    static std::shared_ptr<display::BitmapData> _defaultImageData;
    static bool debugEnabled;
    // Uniform random numbers in [0, 1) for random colours; replaceable in tests.
    static std::function<double()> random;

    Image(std::shared_ptr<display::BitmapData> bitmapData, std::shared_ptr<AnimationMap> animations);

    void flip(bool value) { reversed = value; }
    void setPos(int32_t x, int32_t y);
    void setScale(int32_t x, int32_t y, double sx, double sy);
    void cacheBounds();
    void updateAnimationGeometry();
    std::shared_ptr<Image> clone() const;

    const std::shared_ptr<SpriteSheet>& get_spriteSheet() const { return _spriteSheet; }
    const std::shared_ptr<SpriteSheet>& set_spriteSheet(std::shared_ptr<SpriteSheet> sheet);

    // Animation names sorted by their lower-case form.
    std::vector<std::string> get_animationNames() const;
    bool get_animating() const;
    std::shared_ptr<Animation> animationByName(const std::string& name) const;
    int32_t stepAnimation();
    void revert();
    // An empty name clears the current animation.
    bool selectAnimation(const std::string& name, int32_t priority, bool loop, std::function<void()> callback,
                         bool revert = true);
    void reset();
    void insertAnimation(const std::shared_ptr<Animation>& animation);
    std::shared_ptr<Animation> addAnimation(const std::shared_ptr<Animation>& animation);
    void deleteCurrentAnimation();
    void addFrame();
    void deleteFrame();
    void generateSpriteSheet();
    void debugView();
    void cleanup();

    // The sprite animations record {"animations":[{"delay","offsets":[{"x","y"}],"name"}]}.
    std::string animationsRecord() const;
    void save();
    void saveHandler(server::RESTClientEvent& event);
    void saveFailure(server::RESTClientEvent& event);
    void checkVersion();
    void onVersionCheck(server::RESTClientEvent& event);

    // A new sprite of one grid cell in a random colour with a light and a dark triangle.
    static std::shared_ptr<Image> get_defaultImage();
    static int32_t randomColor();
    static uint32_t randomColorUint();
    static void resetStatics();

    std::string className() const override { return "Image"; }

private:
    std::shared_ptr<Image> self();
    std::shared_ptr<SpriteSheet> _spriteSheet;
};

}  // namespace assets
