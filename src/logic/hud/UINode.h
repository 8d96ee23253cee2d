#pragma once
// Base of the node kinds that show something over the game (Label, Alert,
// Bar): one on-screen component per node, shared by every placed object of
// the node's class, standing at the saved position (comp_x, comp_y) on the
// current level's user-interface layer.
//
// The object class decides when the component exists: its refreshUI() calls
// createComponent() and adds `comp` to the layer, its removeUI() takes it off
// and calls destroyComponent(). Kinds build their widget in createComponent()
// and then call this base's createComponent(); they release it in
// destroyComponent() before calling the base's.
//
// In the editor the component can be dragged; a drop that moved it saves the
// class's behaviour. In play (reset(false)) it lets clicks through. Handlers
// run on the display thread; a kind may destroy its component from inside its
// own component's events only through the class (removeUI).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/Sprite.h"
#include "logic/Node.h"
#include "math/Vector2D.h"

namespace display {
class Event;
class MouseEvent;
}  // namespace display

namespace logic::hud {

class UINode : public Node {
public:
    using Node::Node;

    // The node's on-screen component; none while its class shows no HUD.
    std::shared_ptr<display::Sprite> comp;
    // Where the component stood when the current drag began.
    std::optional<math::Vector2D> startPos;
    // Saved position of the component's origin on the user-interface layer.
    int32_t comp_x = 0;
    int32_t comp_y = 0;

    // Builds the shared part of the component: hand cursor, the one press
    // listener, placement at the saved position.
    virtual void createComponent();
    virtual void destroyComponent();
    // Gives the keyboard back to the game.
    virtual void close(display::Event* event = nullptr);
    // Centres the component in the world's view.
    void center();

    void reset(bool editing) override;
    void cleanup(Json* removedNodes = nullptr, Json* removedLinks = nullptr) override;
    // The kind's settings, then the component's saved position (a new one
    // moves the component).
    void readSettings(const Json& record) override;
    Json data(Json record = Json::object(), bool withState = false) const override;

    void onMouseDownComp(display::MouseEvent& event);
    void onMouseUpStage(display::MouseEvent& event);

    // The shift of a legacy game's saved positions, in pixels; (0, 0) otherwise.
    static math::Vector2D legacyShift();
    // Truncation toward zero with NaN and infinities as 0 and out-of-range
    // values clamped (positions come from saved records and drags).
    static int32_t whole(double value);

protected:
    // Second construction step of every kind: reads "comp_x" and "comp_y",
    // builds the ports and enters the node into its class's HUD table (which
    // builds the component at once when a level is showing).
    void setupUI(const Json* record, int32_t nIn = 1, int32_t nOut = 1, const std::vector<int32_t>* inTypes = nullptr,
                 const std::vector<int32_t>* outTypes = nullptr);

    // Takes "comp_x" and "comp_y" (a missing one reads 0).
    void readPosition(const Json& record);

private:
    std::weak_ptr<display::Stage> _dragStage;
};

}  // namespace logic::hud
