/*
 * Keeps an ordered child list in step with each child's parent link and stage. addChildAt() and
 * removeChild() do the full work, and addChild() and removeChildAt() go through them; the raw pair
 * touches only the list and the parent link. Event handlers run in the middle of adding and
 * removing and may change the tree, so the code checks parents and positions again after each
 * dispatch. Every change to _children is followed by HitLayout::changed(). Bounds and hit tests
 * recurse through the same list, with the last child on top.
 */
#include "display/DisplayObjectContainer.h"

#include <algorithm>

#include "display/HitLayout.h"
#include "display/Stage.h"
#include "util/Log.h"

namespace display {

namespace {
using Child = DisplayObjectContainer::Child;

std::shared_ptr<DisplayObjectContainer> selfOf(DisplayObjectContainer* c) {
    return std::static_pointer_cast<DisplayObjectContainer>(c->self());
}
}  // namespace

// A child already here leaves its slot before it is inserted again, so the top index is one lower.
// With three children, re-adding the first passes 2, and an override of addChildAt() sees the
// index where the child really ends up.
Child DisplayObjectContainer::addChild(const Child& child) {
    int n = get_numChildren();
    if (child && child->get_parent().get() == this) --n;
    return addChildAt(child, n);
}

Child DisplayObjectContainer::addChildAt(const Child& child, int index) {
    if (!child) {
        LOG("ERROR - addChild: null child");
        return child;
    }
    // A cycle in the tree would make the parent walk in contains() and the recursion in
    // propagateStage() endless.
    if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                                static_cast<DisplayObjectContainer*>(child.get())->contains(this))) {
        LOG("ERROR - addChild: an object cannot be added to itself or to its own descendant");
        return child;
    }
    auto me = selfOf(this);
    if (child->get_parent().get() == this) {
        // Only the order changes.
        _children.erase(std::find(_children.begin(), _children.end(), child));
        // The index counts positions in the list without the child, so it is clamped after the
        // erase.
        index = std::clamp(index, 0, get_numChildren());
        _children.insert(_children.begin() + index, child);
        HitLayout::changed();
        return child;
    }
    // The old parent sends its removal events first, even when both parents are on the same stage.
    // Those handlers may also change this container's list, which is why the index is clamped only
    // afterwards.
    if (auto old = child->get_parent()) old->removeChild(child);
    index = std::clamp(index, 0, get_numChildren());
    _children.insert(_children.begin() + index, child);
    HitLayout::changed();
    child->_parent = me;
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // A handler of "added" may have moved or removed the child; only one that is still here takes
    // on this container's stage.
    if (auto stage = get_stage(); stage && child->get_parent() == me) propagateStage(child, stage);
    return child;
}

Child DisplayObjectContainer::removeChild(const Child& childRef) {
    // A copy: the argument may refer into _children, which changes below.
    Child child = childRef;
    if (!child || child->get_parent().get() != this) {
        LOG("ERROR - removeChild: the object is not a child of this container");
        return nullptr;
    }
    auto keep = child;
    // The child is still in the list and still has its parent while the removal handlers run.
    Event removed(Event::REMOVED, true);
    child->dispatchEvent(removed);
    if (child->get_stage()) propagateStage(child, nullptr);
    // The position is looked up only now, since handlers may have reordered the list or already
    // taken the child out.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        HitLayout::changed();
    }
    // If a handler gave the child another parent, that link must survive.
    if (child->get_parent().get() == this) child->_parent.reset();
    return keep;
}

Child DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= get_numChildren()) {
        LOG("ERROR - removeChildAt: index ", index, " out of range");
        return nullptr;
    }
    Child c = _children[index];
    return removeChild(c);
}

// Both ends are inclusive: with five children, (1, 3) removes 3, 2 and 1 and keeps the first and
// last. Going downwards keeps the lower indexes valid, and each index is checked again because a
// handler may remove further children.
void DisplayObjectContainer::removeChildren(int begin, int end) {
    end = std::min(end, get_numChildren() - 1);
    for (int i = end; i >= std::max(begin, 0); --i)
        if (i < get_numChildren()) removeChildAt(i);
}

// An index past either end is clamped after the child has left its old parent, which may be this
// container. The caller must not pass an ancestor of this container.
void DisplayObjectContainer::rawAddChildAt(const Child& child, int index) {
    if (!child || child.get() == this) return;
    if (auto old = child->get_parent()) old->rawRemoveChild(child);
    index = std::clamp(index, 0, get_numChildren());
    _children.insert(_children.begin() + index, child);
    HitLayout::changed();
    child->_parent = selfOf(this);
}

void DisplayObjectContainer::rawRemoveChild(const Child& child) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    _children.erase(it);
    HitLayout::changed();
    child->_parent.reset();
}

Child DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return _children[index];
}

Child DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : _children)
        if (c->get_name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const Child& child) const {
    auto it = std::find(_children.begin(), _children.end(), child);
    return it == _children.end() ? -1 : int(it - _children.begin());
}

// The index is the final position: in A, B, C, D, moving A to 2 gives B, C, A, D. An object that
// is not a child is ignored, and no events are sent.
void DisplayObjectContainer::setChildIndex(const Child& child, int index) {
    int cur = getChildIndex(child);
    if (cur < 0) return;
    _children.erase(_children.begin() + cur);
    index = std::clamp(index, 0, get_numChildren());
    _children.insert(_children.begin() + index, child);
    HitLayout::changed();
}

// An object that is not a child gives index -1, which swapChildrenAt() refuses, so nothing moves.
void DisplayObjectContainer::swapChildren(const Child& a, const Child& b) {
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int a, int b) {
    if (a < 0 || b < 0 || a >= get_numChildren() || b >= get_numChildren()) return;
    std::swap(_children[a], _children[b]);
    HitLayout::changed();
}

bool DisplayObjectContainer::contains(const Child& obj) const { return contains(obj.get()); }

// Walks up from the object instead of searching the subtree, so the cost is its depth. Null gives
// false.
bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
    for (const DisplayObject* o = obj; o;) {
        if (o == this) return true;
        auto p = o->get_parent();
        o = p.get();
    }
    return false;
}

void DisplayObjectContainer::propagateStage(const Child& obj, const std::shared_ptr<Stage>& stage) {
    if (!obj) return;
    // A member that already has this stage gets no second event, for example one added by a
    // handler during this walk. Its children are still visited, because raw insertion can leave
    // them with a different stage.
    if (obj->get_stage() != stage) {
        // Set before the dispatch, so handlers already see the new stage, or none on removal.
        obj->_stage = stage;
        Event e(stage ? Event::ADDED_TO_STAGE : Event::REMOVED_FROM_STAGE);
        obj->dispatchEvent(e);
    }
    if (auto c = std::dynamic_pointer_cast<DisplayObjectContainer>(obj)) {
        auto kids = c->_children;  // handlers may change the children
        for (auto& k : kids)
            if (k->get_parent() == c) propagateStage(k, stage);
    }
}

Rectangle DisplayObjectContainer::localBounds() const {
    // A scroll rectangle replaces the measured area, however far the children reach.
    if (auto& sr = get_scrollRect()) return *sr;
    Rectangle r = contentBounds();
    for (auto& c : _children) r = r.unionWith(c->contentMatrix().transformRect(c->localBounds()));
    return r;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::hitTestDeepest(double sx, double sy,
                                                                      const Matrix& parentToStage) {
    if (!get_visible()) return nullptr;
    Matrix m = parentToStage * contentMatrix();
    // The matrix is checked before it is inverted for the point below.
    if (!m.isDrawable()) return nullptr;
    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint({sx, sy});
    // The scroll rectangle is compared in local coordinates, while the mask takes the stage point.
    if (auto& sr = get_scrollRect(); sr && !sr->contains(p.x, p.y)) return nullptr;
    if (auto& mask = get_mask(); mask && !mask->hitTestPoint(sx, sy, true)) return nullptr;
    // By index over the live list (hit tests change nothing), without a copy per call.
    for (size_t i = _children.size(); i-- > 0;) {
        if (i >= _children.size()) continue;
        const Child& kid = _children[i];
        // A mask that is also a child limits the area above but is not a target itself.
        if (kid == get_mask()) continue;
        // A container that takes no pointer input, for itself or its children,
        // lets the pointer through to what lies below it (an overlay that only
        // shows), unless this container claims its children's area as its own
        // (a check box's label belongs to the box).
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(kid.get());
            c && get_mouseChildren() && !c->get_mouseEnabled() && !c->get_mouseChildren())
            continue;
        if (auto hit = kid->hitTestDeepest(sx, sy, m)) return hit;
    }
    // The container's own content lies below its children, so it is tried only when none of them
    // was hit.
    if (hitTestContent(p.x, p.y)) return std::static_pointer_cast<DisplayObject>(self());
    return nullptr;
}

}  // namespace display
