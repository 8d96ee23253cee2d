#pragma once
// One drawn rectangle of a Tileset inside a Tilemap.
// Transform: T(x, y) * R(rotation) * S(scaleX, scaleY) * T(-originX, -originY), so
// the point (originX, originY) of the tile lands on (x, y); negative scales mirror.
// An id without a rectangle (-1, or past the end) draws nothing.

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "display/ColorTransform.h"
#include "display/Matrix.h"
#include "display/Rectangle.h"

namespace display {

class Tileset;
class TileContainer;
class Shader;

// Tiles are plain records written from anywhere, without an owner to tell. Each
// write that changes what a tile shows counts here, so a tile map whose tiles
// nobody touched knows it at once instead of reading every tile each frame.
struct TileChanges {
    static inline uint64_t serial = 0;
    // Also counts for the pointer: a tile map is hit where its tiles are.
    static void changed();
};

// A tile property: reads as its value; a write that changes it is counted.
template <class T>
class TileField {
public:
    TileField() = default;
    explicit TileField(T v) : _v(std::move(v)) {}
    TileField(const TileField&) = default;
    TileField& operator=(const TileField& o) { return *this = o._v; }
    TileField& operator=(T v) {
        if (!same(_v, v)) TileChanges::changed();
        _v = std::move(v);
        return *this;
    }
    template <class U>
    TileField& operator+=(const U& d) requires std::is_arithmetic_v<T> { return *this = T(_v + d); }
    template <class U>
    TileField& operator-=(const U& d) requires std::is_arithmetic_v<T> { return *this = T(_v - d); }
    template <class U>
    TileField& operator*=(const U& d) requires std::is_arithmetic_v<T> { return *this = T(_v * d); }
    template <class U>
    TileField& operator/=(const U& d) requires std::is_arithmetic_v<T> { return *this = T(_v / d); }

    operator const T&() const { return _v; }
    const T& get() const { return _v; }
    // Pointer-like values (a tileset, an effect, an optional colour) read through.
    decltype(auto) operator->() const requires requires(const T& v) { v.operator->(); } { return _v.operator->(); }
    decltype(auto) operator*() const requires requires(const T& v) { *v; } { return *_v; }
    explicit operator bool() const requires std::is_constructible_v<bool, const T&> && std::is_class_v<T> {
        return bool(_v);
    }
    bool empty() const requires requires(const T& v) { v.empty(); } { return _v.empty(); }
    // Back to no value (no tileset, no effect, no colour transform).
    void reset() requires requires(T& v) { v.reset(); } { *this = T(); }
    friend bool operator==(const TileField& a, const T& b) requires std::is_class_v<T> { return a._v == b; }

private:
    // Bit for bit for numbers: -0 and 0 count as different, NaN as itself.
    static bool same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) return std::memcmp(&a, &b, sizeof(T)) == 0;
        else return a == b;
    }
    T _v{};
};

class Tile : public std::enable_shared_from_this<Tile> {
public:
    explicit Tile(int id = 0, double x = 0, double y = 0, double scaleX = 1, double scaleY = 1, double rotation = 0,
                  double originX = 0, double originY = 0);
    virtual ~Tile();

    TileField<int> id{0};
    TileField<double> x{0}, y{0}, scaleX{1}, scaleY{1};
    TileField<double> rotation{0};  // degrees
    TileField<double> originX{0}, originY{0};
    TileField<double> alpha{1};
    TileField<bool> visible{true};
    // Overrides the tile map's tileset for this tile.
    TileField<std::shared_ptr<Tileset>> tileset;
    // Empty = the tile map's blend mode.
    TileField<std::string> blendMode;
    // nullopt = none.
    TileField<std::optional<ColorTransform>> colorTransform;
    // An effect run over the tile's frame (see Shader).
    TileField<std::shared_ptr<Shader>> shader;
    // Arbitrary user data.
    std::shared_ptr<void> data;

    // The rectangle drawn: an explicit one set with set_rect, else the tileset's rectangle for id.
    std::optional<Rectangle> get_rect(const std::shared_ptr<Tileset>& fallback = nullptr) const;
    void set_rect(std::optional<Rectangle> r);
    // The rectangle set with set_rect (none: the tileset's for id).
    const std::optional<Rectangle>& explicitRect() const { return _rect; }

    std::shared_ptr<TileContainer> get_parent() const { return _parent.lock(); }
    Matrix get_matrix() const;
    virtual bool isContainer() const { return false; }
    virtual std::shared_ptr<Tile> clone() const;

private:
    friend class TileContainer;
    std::optional<Rectangle> _rect;
    std::weak_ptr<TileContainer> _parent;
};

}  // namespace display
