#pragma once
// The two callouts a node on the behaviour canvas shows above itself: its
// notes, read-only, as bitmap-font text in a skinned box with a pointer tile
// (NodeNotesPopup), and its last error in a yellow rounded box with a pointer
// triangle (NodeErrorPopup), which a click closes, clearing the error. Both
// put their display objects on the node's sprite (origin: the node body's
// top-left corner) and take them off or hide them again; the node makes them
// through Node::makeNotesPopup and Node::makeErrorPopup, which install()
// points here.

#include <cstdint>
#include <memory>
#include <string>

#include "logic/NodePopup.h"

namespace display {
class Event;
class Sprite;
class Tile;
}  // namespace display
namespace widgets {
class Label;
class NineSlicedBitmap;
class SlicedRect;
}  // namespace widgets

namespace ui {

class BitmapLabel;

class NodeNotesPopup : public logic::NodePopup {
public:
    static constexpr int32_t PAD_W = 20;
    static constexpr int32_t PAD_H = 10;
    static constexpr int32_t TRI_HEIGHT = 10;
    static constexpr int32_t MAX_WIDTH = 180;

    // The box skin shared by every notes callout, cut from the node atlas.
    static inline std::shared_ptr<widgets::NineSlicedBitmap> nineSlice;
    static inline int32_t arrowRectId = 0;

    // Builds the callout on the node's sprite and shows the node's notes.
    static std::shared_ptr<NodeNotesPopup> create(const std::shared_ptr<logic::Node>& node);

    std::shared_ptr<BitmapLabel> label;
    std::shared_ptr<widgets::SlicedRect> slicedRect;
    std::shared_ptr<display::Tile> arrowTile;

    const std::string& get_notes() const;
    void set_notes(const std::string& notes) override;
    void updateDisplay();
    void open() override;
    // Takes the callout off the node and forgets it on the node.
    void closeAndClear() override;

    explicit NodeNotesPopup(std::weak_ptr<logic::Node> node);
};

class NodeErrorPopup : public logic::NodePopup {
public:
    static constexpr uint32_t BG_COLOR = 0xF8E71C;
    static constexpr uint32_t TEXT_COLOR = 0x333A41;
    static constexpr int32_t HEIGHT = 48;
    static constexpr int32_t PAD_W = 20;
    static constexpr int32_t TRI_WIDTH = 18;
    static constexpr int32_t TRI_HEIGHT = 10;

    // Builds the hidden callout on the node's sprite.
    static std::shared_ptr<NodeErrorPopup> create(const std::shared_ptr<logic::Node>& node);

    std::shared_ptr<display::Sprite> sprite;
    std::shared_ptr<widgets::Label> label;

    std::string get_error() const;
    void set_error(const std::string& error) override;
    void open() override;
    void draw();
    void resize();
    // Hides the callout and clears the node's error.
    void closeAndClear() override;
    void onMouseDown(display::Event& event);

    explicit NodeErrorPopup(std::weak_ptr<logic::Node> node);
};

// Points the nodes' callout makers at these.
void installNodePopups();

}  // namespace ui
