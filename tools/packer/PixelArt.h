#pragma once
// A picture drawn as text: a palette of one-character colours and frames of
// rows of those characters. Sprites and icons of the game are kept this way so
// that they read and diff as text. Format (one directive per line, "#" starts
// a comment line):
//
//   class 102          the object class the sprite belongs to, or
//   path /assets/x.png the address an icon is fetched by (or "assets/x.png":
//                      the name the program opens it by from its package)
//   size 16 16         art pixels per frame (width height)
//   scale 2            each art pixel becomes scale x scale pixels
//   colors             then "  c #rrggbb" or "  c #aarrggbb" lines;
//                      "." is always transparent
//   frame              then `height` rows of `width` characters
//   animation NAME [delay N]   the frames after it belong to the animation
//
// Frames before the first animation: the first is the default picture.
// Every frame has one size: "size" and "scale" stand before the first frame;
// after it such a line may only repeat the value in force, and a change is
// refused.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace display {
class BitmapData;
}

namespace packer {

class PixelArt {
public:
    struct Animation {
        std::string name;
        std::optional<int32_t> delay;
        std::vector<std::shared_ptr<display::BitmapData>> frames;
    };

    // Null (with a log line naming the file and line) when the text is malformed.
    static std::shared_ptr<PixelArt> parse(const std::string& text, const std::string& fileName);

    int32_t classId = 0;  // 0 when the picture is an icon
    std::string path;     // empty when the picture is a sprite
    int32_t width = 0;    // frame size in output pixels (art size x scale)
    int32_t height = 0;
    std::shared_ptr<display::BitmapData> picture;  // the default frame
    std::vector<Animation> animations;             // in file order
};

}  // namespace packer
