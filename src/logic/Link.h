#pragma once
// A link joins one output port to one input port. Both ports list it; the
// link refers to them weakly, so a graph that is dropped without clean-up
// still frees itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "logic/Signal.h"
#include "math/Vector2D.h"
#include "render/TriList.h"

namespace display {
class BitmapData;
class Event;
class MouseEvent;
class Shape;
class Stage;
}  // namespace display
namespace math {
class Path;
}
namespace ui {
class BitmapLabel;
class SimpleSprite;
class Workbench;
}  // namespace ui

namespace logic {

class Port;

class Link : public std::enable_shared_from_this<Link> {
public:
    using Json = nlohmann::ordered_json;

    Link();
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    std::weak_ptr<Port> input;
    std::weak_ptr<Port> output;
    std::weak_ptr<Port> targetPort;
    double liveStamp = 0;
    std::optional<std::string> poppedOut;
    int32_t linkId;
    int32_t textureOffset = 0;
    bool dirty = true;
    // The canvas whose link table holds the link.
    std::weak_ptr<ui::Workbench> workbench;

    // --- drawing (LinkView.cpp) ---
    // The link is a 10-pixel strip of textured triangles along a curve; its
    // triangles go into the canvas's shared lists, so highlights and
    // scrolling rewrite texture coordinates in place. For picking it draws
    // its curve in its id's colour into the canvas's click map.
    static constexpr int32_t SEGMENTS = 12;       // samples per curve span
    static constexpr double HALF_WIDTH = 5;       // of the strip
    static constexpr double TEXTURE_PERIOD = 20;  // pixels of length per texture repeat
    static constexpr double SCROLL_STEP = 0.04;   // texture units per scroll step
    static constexpr double PICK_THICKNESS = 18;

    std::shared_ptr<ui::SimpleSprite> indicator;
    std::shared_ptr<ui::BitmapLabel> indicatorLabel;
    std::shared_ptr<display::Shape> bgShape, bgShapeL, bgShapeR;
    math::Vector2D mousePos;
    math::Vector2D p1, p2;
    math::Vector2D center;
    std::shared_ptr<math::Path> path;
    int32_t uvOffset = 0;
    std::vector<std::shared_ptr<math::Vector2D>> top, btm;
    render::TriList triList;
    int32_t uvStep = 0;

    // The two textures, made from the style by the first link that draws.
    static std::shared_ptr<display::BitmapData> textureMap;
    static std::shared_ptr<display::BitmapData> dottedLine;

    void makeRenderable(const std::shared_ptr<ui::Workbench>& canvas);
    void initTriData();
    // Draws the strip into the canvas's list, or the pick line into its click
    // map; true when something new was drawn.
    bool render(bool clickMap, bool force = false, bool popped = false);
    bool updateGeometry(bool force = false, bool popped = false) { return render(false, force, popped); }
    bool renderToClickMap() { return render(true, true, false); }
    void tessellatePath(const math::Path& curve);
    // Shows the link at a highlight level in list `list`; false when it
    // already showed that level.
    bool selectTexture(int32_t level, render::TriList& list);
    void scroll();
    void indicateNumber(double value);
    void indicateString(const std::optional<std::string>& text);
    void indicate();
    // The live view of one signal through the link: its value (else its text,
    // else the list's length, else "null") on the indicator, the live look,
    // and a live-view entry.
    void showSignal(const Value& value, const Text& text, const List& list);
    // Live highlight on and off.
    void activate();
    void deactivate();

    // --- dragging a new link ---
    // Follows the pointer from the set end until the button is released.
    void makePending();
    void mouseMoveHandler(display::MouseEvent& event);
    void tick(display::Event& event);
    void stageMouseUp(display::Event& event);

    // The link being dragged in the editor, at most one.
    static std::shared_ptr<Link> pendingLink;
    // Uniform source in [0, 1) for link ids; replaceable in tests.
    static std::function<double()> random;

    bool get_isPopped() const { return poppedOut.has_value(); }

    // {"input_id", "output_id"}; both ends must be set.
    Json data(Json record = Json::object()) const;
    // The readers' check before joining two ports from a record.
    static bool canConnect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out);
    // Offers the port under the pointer as the pending link's other end.
    bool setTargetPort(const std::shared_ptr<Port>& port);
    // Joins the two ends (lists on both ports, output re-sorted), tells both
    // nodes, and records the link in its class's behaviour set.
    void connect(const std::shared_ptr<Port>& in, const std::shared_ptr<Port>& out);
    // Completes a pending link on release; false (and cleaned up) without
    // target. Either way the canvas redraws and every pin is lit again.
    bool mouseUpHandler();
    void cleanup();
    void popOut(const std::string& which);
    void popIn();
    std::string toString() const;

    // Link ids in use, so no two live links share one.
    static bool idInUse(int32_t id);

private:
    // The canvas that draws the link: its own, else the one in focus.
    std::shared_ptr<ui::Workbench> canvas() const;
    void removeStageListeners();
    std::weak_ptr<display::Stage> _stage;
};

}  // namespace logic
