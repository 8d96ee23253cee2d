/*
 * Places an object in its parent and answers questions about its size, position and hits from that
 * placement. Matrices are built on demand from the position, scale, rotation and scroll rectangle;
 * bounds, pointer and hit queries chain them up through the parents. Changes to the mask are
 * reported to HitLayout. Drawing, content bounds and content hits are hooks with plain defaults
 * here, which subclasses replace.
 */
#include "display/DisplayObject.h"

#include <cmath>

#include "display/DisplayObjectContainer.h"
#include "display/Renderer.h"
#include "display/Stage.h"
#include "display/Surface.h"

namespace display {

namespace {
// Exact values at multiples of 90 degrees keep axis-aligned objects on the fast paths.
void sinCos(double deg, double& s, double& c) {
    // fmod keeps the sign, so -90 stays -90 until the next line turns it into 270, one of the
    // exact cases.
    double m = std::fmod(deg, 360.0);
    if (m < 0) m += 360;
    if (m == 0) { s = 0; c = 1; return; }
    if (m == 90) { s = 1; c = 0; return; }
    if (m == 180) { s = 0; c = -1; return; }
    if (m == 270) { s = -1; c = 0; return; }
    double r = deg * M_PI / 180.0;
    s = std::sin(r);
    c = std::cos(r);
}
}  // namespace

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() {
    // Its mask stops being one, and so can be hit again.
    if (_mask) HitLayout::changed();
}

Matrix DisplayObject::localMatrix() const {
    double s, c;
    sinCos(_rotation, s, c);
    return Matrix(c * _scaleX, s * _scaleX, -s * _scaleY, c * _scaleY, _x, _y);
}

Matrix DisplayObject::contentMatrix() const {
    Matrix m = localMatrix();
    // The scroll shift applies before the object's own transform: the content point at the
    // rectangle's corner lands on the object's origin.
    if (_scrollRect) m = m * Matrix(1, 0, 0, 1, -_scrollRect->x, -_scrollRect->y);
    return m;
}

void DisplayObject::set_mask(std::shared_ptr<DisplayObject> m) {
    // The old mask must lose its back link before _mask is overwritten, or isMask() would stay
    // true for it while this object lives.
    if (_mask && _mask != m) _mask->_maskedBy.reset();
    HitLayout::set(_mask, std::move(m));
    if (_mask) _mask->_maskedBy = std::static_pointer_cast<DisplayObject>(self());
}

Matrix DisplayObject::get_matrix() const { return localMatrix(); }

void DisplayObject::set_matrix(const Matrix& m) {
    set_x(m.tx);
    set_y(m.ty);
    double sx = std::sqrt(m.a * m.a + m.b * m.b);
    double sy = std::sqrt(m.c * m.c + m.d * m.d);
    // Lengths lose the sign, so a mirrored matrix is expressed as a negative scaleY. A pure
    // horizontal flip (a = -1, d = 1) becomes scaleX 1, scaleY -1 and rotation 180, which
    // multiplies out to the same matrix. Skew has no field to go to and is dropped.
    if (m.determinant() < 0) sy = -sy;
    set_scaleX(sx);
    set_scaleY(sy);
    set_rotation(std::atan2(m.b, m.a) * 180.0 / M_PI);
}

std::shared_ptr<DisplayObject> DisplayObject::get_root() const {
    auto me = std::const_pointer_cast<DisplayObject>(std::static_pointer_cast<const DisplayObject>(self()));
    std::shared_ptr<DisplayObject> top = me;
    for (auto p = get_parent(); p; p = p->get_parent()) top = p;
    return top;
}

std::shared_ptr<EventDispatcher> DisplayObject::propagationParent() const { return _parent.lock(); }

Rectangle DisplayObject::localBounds() const {
    // This is in content coordinates, so the rectangle keeps its own x and y. Pair it with
    // contentMatrix(), which takes that offset off again; localBoundsNoScroll() goes with
    // localMatrix().
    if (_scrollRect) return *_scrollRect;
    return contentBounds();
}

double DisplayObject::get_width() const { return localMatrix().transformRect(localBoundsNoScroll()).width; }
double DisplayObject::get_height() const { return localMatrix().transformRect(localBoundsNoScroll()).height; }

void DisplayObject::set_width(double w) {
    Rectangle b = localBoundsNoScroll();
    // Unrotated, the scale follows straight from the content: 50 wide set to 200 gives scaleX 4,
    // whatever the scale was, even 0. Content without width keeps its scale, as no factor could
    // stretch it.
    if (_rotation == 0) {
        if (b.width != 0) set_scaleX(w / b.width);
        return;
    }
    double cur = get_width();
    if (cur != 0) set_scaleX(_scaleX * w / cur);
}

void DisplayObject::set_height(double h) {
    Rectangle b = localBoundsNoScroll();
    if (_rotation == 0) {
        if (b.height != 0) set_scaleY(h / b.height);
        return;
    }
    double cur = get_height();
    if (cur != 0) set_scaleY(_scaleY * h / cur);
}

Rectangle DisplayObject::localBoundsNoScroll() const {
    // The scroll rectangle's size at the origin: what the object shows in parent space.
    if (_scrollRect) return Rectangle(0, 0, _scrollRect->width, _scrollRect->height);
    return localBounds();
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = contentMatrix();
    // Each parent goes on the left, so the innermost transform applies first. Using
    // contentMatrix() brings in the scroll offsets of the ancestors as well.
    for (auto p = get_parent(); p; p = p->get_parent()) m = p->contentMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    Matrix m = concatenatedMatrix();
    // An object scaled to 0 has no inverse, so every point maps to its origin.
    if (!m.invert()) return {0, 0};
    return m.transformPoint(p);
}

Rectangle DisplayObject::getBounds(const std::shared_ptr<const DisplayObject>& target) const {
    return getBounds(target.get());
}

Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    Rectangle local = localBounds();
    if (target == this) return local;
    Matrix m = concatenatedMatrix();
    // With a null target the result stays in root coordinates, which hitTestPoint() and
    // hitTestObject() rely on. Otherwise it goes from local to root and back down into the target,
    // and a target that can't be inverted yields an empty rectangle.
    if (target) {
        Matrix t = target->concatenatedMatrix();
        if (!t.invert()) return {};
        m = t * m;
    }
    return m.transformRect(local);
}

double DisplayObject::get_mouseX() const {
    auto s = get_stage();
    if (!s) return 0;
    return globalToLocal({s->stageMouseX(), s->stageMouseY()}).x;
}

double DisplayObject::get_mouseY() const {
    auto s = get_stage();
    if (!s) return 0;
    return globalToLocal({s->stageMouseX(), s->stageMouseY()}).y;
}

bool DisplayObject::hitTestPoint(double x, double y, bool shapeFlag) const {
    if (!shapeFlag) return getBounds(static_cast<const DisplayObject*>(nullptr)).contains(x, y);
    Matrix parentToStage;
    if (auto p = get_parent()) parentToStage = p->concatenatedMatrix();
    // The shape test starts from this object, so it needs the parent's matrix only. Unlike the
    // bounds test above, it fails for an invisible object.
    return const_cast<DisplayObject*>(this)->hitTestDeepest(x, y, parentToStage) != nullptr;
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(static_cast<const DisplayObject*>(nullptr))
        .intersects(other.getBounds(static_cast<const DisplayObject*>(nullptr)));
}

void DisplayObject::renderContent(Renderer&) {}

void DisplayObject::hashContent(RenderHash&) const {}

bool DisplayObject::hitTestContent(double x, double y) const { return contentBounds().contains(x, y); }

std::shared_ptr<DisplayObject> DisplayObject::hitTestDeepest(double sx, double sy, const Matrix& parentToStage) {
    if (!_visible) return nullptr;
    Matrix m = parentToStage * contentMatrix();
    if (!m.isDrawable()) return nullptr;
    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint({sx, sy});
    // The point is already in content coordinates, the same space as the scroll rectangle, so no
    // further offset is needed.
    if (_scrollRect && !_scrollRect->contains(p.x, p.y)) return nullptr;
    // The mask takes the stage point and works through its own parents, so it may sit elsewhere in
    // the tree. It is tested by shape, which means an invisible mask lets nothing be hit.
    if (_mask && !_mask->hitTestPoint(sx, sy, true)) return nullptr;
    if (!hitTestContent(p.x, p.y)) return nullptr;
    return std::static_pointer_cast<DisplayObject>(self());
}

}  // namespace display
