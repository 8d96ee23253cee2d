#pragma once
// A display object with children; the last child is drawn on top.
//
// Framework insertion (addChild/addChildAt) re-parents the child, dispatches
// "added", and when the container has a stage, gives the whole subtree that stage
// and dispatches "addedToStage" to each member that gains it (removal mirrors this
// with "removed"/"removedFromStage"). rawAddChildAt only re-parents and inserts:
// no events, no stage propagation. addChild calls the virtual addChildAt and
// removeChildAt calls the virtual removeChild, so subclasses can hook one place.

#include <memory>
#include <vector>

#include "display/HitLayout.h"
#include "display/InteractiveObject.h"

namespace display {

class DisplayObjectContainer : public InteractiveObject {
public:
    using Child = std::shared_ptr<DisplayObject>;

    // Re-adding a child moves it to the top.
    virtual Child addChild(const Child& child);
    virtual Child addChildAt(const Child& child, int index);
    virtual Child removeChild(const Child& child);
    virtual Child removeChildAt(int index);
    void removeChildren(int beginIndex = 0, int endIndex = 0x7fffffff);
    // Insertion without events or stage propagation.
    void rawAddChildAt(const Child& child, int index);
    void rawRemoveChild(const Child& child);

    Child getChildAt(int index) const;
    Child getChildByName(const std::string& name) const;
    int getChildIndex(const Child& child) const;
    void setChildIndex(const Child& child, int index);
    void swapChildren(const Child& a, const Child& b);
    void swapChildrenAt(int a, int b);
    // Whether `obj` is this container or one of its descendants.
    bool contains(const Child& obj) const;
    bool contains(const DisplayObject* obj) const;
    int get_numChildren() const { return static_cast<int>(_children.size()); }
    const std::vector<Child>& children() const { return _children; }

    bool get_mouseChildren() const { return _mouseChildren; }
    void set_mouseChildren(bool v) { HitLayout::set(_mouseChildren, v); }
    bool get_tabChildren() const { return _tabChildren; }
    void set_tabChildren(bool v) { _tabChildren = v; }

    std::string className() const override { return "DisplayObjectContainer"; }
    Rectangle localBounds() const override;
    std::shared_ptr<DisplayObject> hitTestDeepest(double stageX, double stageY, const Matrix& parentToStage) override;

    // Gives `obj` and its subtree the stage `stage`, dispatching "addedToStage" or
    // "removedFromStage" to each member whose stage changes.
    static void propagateStage(const Child& obj, const std::shared_ptr<Stage>& stage);

private:
    std::vector<Child> _children;
    bool _mouseChildren = true;
    bool _tabChildren = true;
};

}  // namespace display
