#pragma once
// A display object that takes pointer and keyboard input.

#include "display/DisplayObject.h"
#include "display/HitLayout.h"

namespace display {

class InteractiveObject : public DisplayObject {
public:
    bool get_mouseEnabled() const { return _mouseEnabled; }
    virtual void set_mouseEnabled(bool v) { HitLayout::set(_mouseEnabled, v); }
    bool get_doubleClickEnabled() const { return _doubleClickEnabled; }
    void set_doubleClickEnabled(bool v) { _doubleClickEnabled = v; }
    bool get_tabEnabled() const { return _tabEnabled; }
    void set_tabEnabled(bool v) { _tabEnabled = v; }
    bool get_focusRect() const { return _focusRect; }
    void set_focusRect(bool v) { _focusRect = v; }
    // Whether a click gives this object keyboard focus (input text fields do).
    virtual bool takesFocusOnClick() const { return false; }
    // Whether the pointer over it shows the hand cursor.
    virtual bool showsHandCursor() const { return false; }

    std::string className() const override { return "InteractiveObject"; }

private:
    bool _mouseEnabled = true;
    bool _doubleClickEnabled = false;
    bool _tabEnabled = false;
    bool _focusRect = false;
};

}  // namespace display
