#pragma once
// The base of everything on the display list.
//
// Transform: local -> parent = T(x, y) * R(rotation) * S(scaleX, scaleY).
// Every display object is owned through std::shared_ptr (create with make_shared).
//
// Subclasses that draw something override the three content hooks:
//   renderContent(renderer)  draw own content (not children) through the compositor;
//   contentBounds()          local bounds of that content (all it draws lies within
//                            a pixel of them: a frame redraws only around changes);
//   hitTestContent(x, y)     whether a local point hits it.
// Vector and text content implement VectorPainter and call
// renderer.drawVector(cache, painter) from renderContent; bitmaps call drawBitmap.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/BitmapFilter.h"
#include "display/ColorTransform.h"
#include "display/EventDispatcher.h"
#include "display/HitLayout.h"
#include "display/Matrix.h"
#include "display/PixelRect.h"
#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/RenderHash.h"

namespace display {

class DisplayObjectContainer;
class Stage;
class Renderer;
class Surface;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    double get_x() const { return _x; }
    virtual void set_x(double v) { HitLayout::set(_x, v); }
    double get_y() const { return _y; }
    virtual void set_y(double v) { HitLayout::set(_y, v); }
    double get_scaleX() const { return _scaleX; }
    virtual void set_scaleX(double v) { HitLayout::set(_scaleX, v); }
    double get_scaleY() const { return _scaleY; }
    virtual void set_scaleY(double v) { HitLayout::set(_scaleY, v); }
    // Degrees, clockwise (y points down).
    virtual double get_rotation() const { return _rotation; }
    virtual void set_rotation(double deg) { HitLayout::set(_rotation, deg); }
    double get_alpha() const { return _alpha; }
    virtual void set_alpha(double v) { _alpha = v; }
    bool get_visible() const { return _visible; }
    virtual void set_visible(bool v) { HitLayout::set(_visible, v); }
    const std::string& get_name() const { return _name; }
    void set_name(std::string n) { _name = std::move(n); }

    // Displayed size in parent coordinates (bounds including scale and rotation).
    // Setting it changes the scale so the unscaled content fits.
    virtual double get_width() const;
    virtual void set_width(double w);
    virtual double get_height() const;
    virtual void set_height(double h);

    std::shared_ptr<DisplayObjectContainer> get_parent() const { return _parent.lock(); }
    // The stage this object belongs to. Set by framework insertion for a whole
    // subtree; may also be set directly (raw insertion does not touch it).
    std::shared_ptr<Stage> get_stage() const { return _stage.lock(); }
    void set_stage(const std::shared_ptr<Stage>& s) { _stage = s; }
    // The topmost container of this object's tree.
    std::shared_ptr<DisplayObject> get_root() const;

    const std::string& get_blendMode() const { return _blendMode; }
    void set_blendMode(std::string m) { _blendMode = std::move(m); }
    const std::optional<Rectangle>& get_scrollRect() const { return _scrollRect; }
    void set_scrollRect(std::optional<Rectangle> r) { HitLayout::set(_scrollRect, r); }
    const std::shared_ptr<DisplayObject>& get_mask() const { return _mask; }
    // The mask's shapes clip this object; the mask itself is not drawn.
    void set_mask(std::shared_ptr<DisplayObject> m);
    // Whether this object currently serves as another object's mask.
    bool isMask() const { return !_maskedBy.expired(); }
    const std::vector<std::shared_ptr<BitmapFilter>>& get_filters() const { return _filters; }
    void set_filters(std::vector<std::shared_ptr<BitmapFilter>> f) { _filters = std::move(f); ++_filtersVersion; }
    // transform.colorTransform
    const ColorTransform& get_colorTransform() const { return _colorTransform; }
    void set_colorTransform(const ColorTransform& ct) { _colorTransform = ct; }
    // transform.matrix (setting it decomposes into x, y, scale and rotation).
    Matrix get_matrix() const;
    void set_matrix(const Matrix& m);
    bool get_cacheAsBitmap() const { return _cacheAsBitmap; }
    void set_cacheAsBitmap(bool v) { _cacheAsBitmap = v; }

    // Pointer position in this object's coordinates (0 without a stage).
    double get_mouseX() const;
    double get_mouseY() const;

    // Bounds of this object and its children in the coordinate space of
    // `targetSpace` (its own when null). Invisible children count.
    Rectangle getBounds(const std::shared_ptr<const DisplayObject>& targetSpace) const;
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle getRect(const DisplayObject* targetSpace) const { return getBounds(targetSpace); }
    // Local -> parent matrix (x, y, rotation, scale).
    Matrix localMatrix() const;
    // Content -> parent matrix: localMatrix() followed by the scroll rectangle's offset.
    Matrix contentMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // Local -> stage (root) matrix.
    Matrix concatenatedMatrix() const;
    // Whether a stage point hits: the bounds, or the actual shapes with shapeFlag.
    bool hitTestPoint(double x, double y, bool shapeFlag = false) const;
    bool hitTestObject(const DisplayObject& other) const;

    std::string className() const override { return "DisplayObject"; }

    // --- content hooks (see the header comment) ---
    virtual void renderContent(Renderer& renderer);
    virtual Rectangle contentBounds() const { return {}; }
    virtual bool hitTestContent(double localX, double localY) const;
    // Folds everything renderContent() draws from into `h` (not the transform or
    // the children). A subclass that draws overrides it next to renderContent().
    virtual void hashContent(RenderHash& h) const;

    // Bounds of content and children in local coordinates (the scroll rectangle when set).
    virtual Rectangle localBounds() const;
    // The deepest, topmost visible object under a stage point (this or a
    // descendant), ignoring mouseEnabled, except that a child container with
    // neither mouseEnabled nor mouseChildren is passed through; nullptr when none. `toStage` maps this
    // object's parent coordinates to the stage. The stage then picks the input target.
    virtual std::shared_ptr<DisplayObject> hitTestDeepest(double stageX, double stageY, const Matrix& parentToStage);

    // Bounds in local coordinates as the parent sees them: the scroll rectangle's
    // size at the origin when set, else localBounds().
    Rectangle localBoundsNoScroll() const;

    // Used by the compositor's caches.
    unsigned long filtersVersion() const { return _filtersVersion; }
    // Never shared with another object, even after this one is gone.
    uint64_t drawSerial() const { return _drawSerial; }

    // What the compositor keeps of this subtree between frames: the hash of what
    // it draws as of hash walk `walk`, and for an object drawn through an
    // off-screen layer (filters, a mask) the composited layer, reused while its
    // key stays the same.
    struct DrawnState {
        uint64_t hash = 0, walk = 0;
        // The object's own content alone (no transform, no children), as of `walk`.
        uint64_t contentHash = 0;
        std::shared_ptr<Surface> layer, maskLayer;
        uint64_t layerKey = 0;
        bool layerValid = false;
        double layerAlpha = 1;
        // Where the subtree's pieces are in the list FrameDamage made for walk
        // `listWalk`, the subtree hash and the drawing state they were listed
        // with, and the pixels they cover.
        uint64_t listWalk = 0, listHash = 0, listContext = 0;
        uint32_t listBegin = 0, listEnd = 0;
        PixelRect listBounds;
    };
    DrawnState& drawnState() const { return _drawn; }

protected:
    std::shared_ptr<EventDispatcher> propagationParent() const override;

private:
    friend class DisplayObjectContainer;
    friend class Stage;

    double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    bool _cacheAsBitmap = false;
    std::string _name;
    std::string _blendMode = "normal";
    std::optional<Rectangle> _scrollRect;
    std::shared_ptr<DisplayObject> _mask;
    std::weak_ptr<DisplayObject> _maskedBy;
    std::vector<std::shared_ptr<BitmapFilter>> _filters;
    unsigned long _filtersVersion = 0;
    uint64_t _drawSerial = newDrawSerial();
    mutable DrawnState _drawn;
    ColorTransform _colorTransform;
    std::weak_ptr<DisplayObjectContainer> _parent;
    std::weak_ptr<Stage> _stage;
};

}  // namespace display
