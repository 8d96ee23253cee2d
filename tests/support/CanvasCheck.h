#pragma once
// One check that a drawn node shows its model on the behaviour canvas: a pin
// and a label per port and nothing left of a removed one, each pin where the
// layout puts it and in the look of its data type, the canvas's port lists
// holding exactly the node's ports, each link drawn once on its canvas at the
// pins it joins and nothing left drawn of a removed link, each value indicator
// on its link's canvas, the title, the skin, the body's height, the notes icon
// and the error balloon; and that a node of its kind made afresh from its
// saved record has the same body height and pins. It lists every difference
// it finds.
//
//     EXPECT_TRUE(testsupport::canvasShows(node));

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "appstate/BuilderState.h"
#include "display/BitmapTextField.h"
#include "display/Graphics.h"
#include "display/Rectangle.h"
#include "display/Shape.h"
#include "display/Tile.h"
#include "display/Tilemap.h"
#include "logic/Link.h"
#include "logic/Node.h"
#include "logic/NodeGroupInput.h"
#include "logic/NodeGroupOutput.h"
#include "logic/NodePopup.h"
#include "logic/Port.h"
#include "logic/Workbench.h"
#include "widgets/NineSlicedBitmap.h"
#include "widgets/SimpleSprite.h"
#include "widgets/SlicedRect.h"
#include "widgets/Style.h"

namespace testsupport {

namespace canvascheck {

using logic::Link;
using logic::Node;
using logic::Port;

// Kinds that are polled every frame but keep the plain body.
inline bool drawnPlain(const Node& node) {
    return node.behaviorType == "logic.data.ListEach" || node.behaviorType == "logic.logic.CloudStorage";
}

// The title a node shows, and whether in the highlight colour.
struct Title {
    std::string text;
    bool tinted;
};
inline Title expectedTitle(const Node& node) {
    const std::string tag = node.get_tag().value_or("");
    // Global and Object Value show the name part of their name:Type tag.
    const char* fallback = node.behaviorType == "logic.logic.Global"                ? "Global"
                           : node.behaviorType == "logic.properties.CustomProperty" ? "Object Value"
                                                                                    : nullptr;
    if (fallback) {
        const std::string part = tag.substr(0, tag.find(':'));
        return {part.empty() ? std::string(fallback) : part, !part.empty()};
    }
    if (!tag.empty()) return {tag, true};
    return {node.name, false};
}

inline int32_t restRect(const Port& port) {
    if (port.dataType == Port::NUMBER_LIST || port.dataType == Port::TEXT_LIST || port.dataType == Port::ANY_LIST)
        return Port::rectIdList;
    if (port.dataType == Port::TEXT) return port.flow ? Port::rectIdTextNumber : Port::rectIdText;
    return Port::rectId;
}

inline double spacingOf(int32_t bodyHeight, size_t n) {
    const double count = static_cast<double>(n);
    return (bodyHeight - count * 2 * widgets::Style::PORT_SIZE) / (count + 1) + (n <= 8 ? 1.0 : 0.25);
}

inline std::string portName(const Port& port) {
    return std::string(port.flow ? "input " : "output ") + std::to_string(port.index) + " '" +
           port.name.value_or("") + "'";
}

// The canvas that draws a link: the one showing the node at its output.
inline std::shared_ptr<ui::Workbench> drawingCanvas(const Link& link) {
    auto out = link.output.lock();
    auto node = out ? out->node.lock() : nullptr;
    return node ? node->workbench.lock() : nullptr;
}

// Whether the canvas's list holds the strip of `link` where the link says it
// put it.
inline bool stripInPlace(const Link& link, const render::TriList& all) {
    const auto& own = link.triList.verts;
    const auto at = static_cast<size_t>(std::max(link.uvOffset, 0));
    if (own.empty() || at + own.size() > all.verts.size()) return false;
    return std::equal(own.begin(), own.end(), all.verts.begin() + static_cast<std::ptrdiff_t>(at));
}

inline void checkLinks(const ui::Workbench& canvas, std::vector<std::string>& faults) {
    // What the canvas draws must be its links' strips and nothing else.
    size_t drawnVerts = 0;
    for (const auto& n : canvas.nodes())
        for (const auto& port : n->outputs)
            for (const auto& link : port->links)
                if (link && !link->get_isPopped()) drawnVerts += link->triList.verts.size();
    if (drawnVerts != canvas.triList.verts.size())
        faults.push_back("the canvas draws " + std::to_string(canvas.triList.verts.size() / 2) +
                         " link vertices, its links have " + std::to_string(drawnVerts / 2) +
                         " (a removed link is still drawn, or a link is missing)");
    for (const auto& [id, weak] : canvas.linkTable) {
        auto link = weak.lock();
        if (link && (!link->input.lock() || !link->output.lock()))
            faults.push_back("the canvas still lists removed link " + std::to_string(id));
    }
    auto& graphics = canvas.linkLayer->get_graphics();
    if (graphics.isEmpty() != canvas.triList.idx.empty())
        faults.push_back(std::string("the link layer is ") + (graphics.isEmpty() ? "empty" : "drawn") +
                         " while the canvas's triangles are " + (canvas.triList.idx.empty() ? "none" : "there"));
}

inline void checkLink(const Link& link, std::vector<std::string>& faults) {
    auto in = link.input.lock();
    auto out = link.output.lock();
    std::ostringstream who;
    who << "link " << link.linkId;
    if (!in || !out) {
        faults.push_back(who.str() + " has lost an end but is still listed by a port");
        return;
    }
    auto canvas = drawingCanvas(link);
    if (!canvas) return;
    // A canvas that was never shown has not drawn its links yet; one drawn
    // elsewhere before belongs to the canvas it is on now.
    if (canvas->displayed || link.indicator) {
        if (auto held = link.workbench.lock(); held != canvas)
            faults.push_back(who.str() + " is held by " + (held ? held->name : std::string("no canvas")) +
                             ", not by " + canvas->name + ", the canvas of its output node");
        auto it = canvas->linkTable.find(link.linkId);
        if (it == canvas->linkTable.end() || it->second.lock().get() != &link)
            faults.push_back(who.str() + " is missing from its canvas's link table");
        if (!link.indicator || link.indicator->get_parent() != canvas->sprite)
            faults.push_back(who.str() + "'s value indicator is not on its link's canvas");
    }
    if (!canvas->displayed || link.get_isPopped()) return;
    // Drawn once: in its place here, and the canvas draws no more than its
    // links' strips (checkLinks).
    if (!stripInPlace(link, canvas->triList)) {
        faults.push_back(who.str() + " is not drawn on its canvas as it runs now");
        return;
    }
    // The strip runs from the output pin to the input pin as they stand now.
    auto end = [&](const Port& port, size_t pair, const char* what) {
        auto node = port.node.lock();
        if (!node || !node->sprite) return;
        const auto& v = link.triList.verts;
        const double mx = (v[pair] + v[pair + 2]) / 2, my = (v[pair + 1] + v[pair + 3]) / 2;
        const double ax = port.anchorX(node->sprite->get_x()), ay = port.anchorY(node->sprite->get_y());
        if (std::abs(mx - ax) > 3 || std::abs(my - ay) > 3) {
            std::ostringstream s;
            s << who.str() << "'s strip " << what << " at (" << mx << ", " << my << "), its pin is at (" << ax << ", "
              << ay << ")";
            faults.push_back(s.str());
        }
    };
    const size_t n = link.triList.verts.size();
    if (n >= 8) {
        end(*out, 0, "starts");
        end(*in, n - 4, "ends");
    }
}

inline void checkPorts(const Node& node, const std::vector<std::shared_ptr<Port>>& ports, bool inputs,
                       std::vector<std::string>& faults) {
    const double s = spacingOf(node.bodyHeight, ports.size());
    for (size_t i = 0; i < ports.size(); ++i) {
        const auto& port = ports[i];
        if (!port || port->cleanedUp) {
            faults.push_back(std::string(inputs ? "input " : "output ") + std::to_string(i) + " is gone");
            continue;
        }
        const std::string who = portName(*port);
        const double y = Node::HEADER_H + static_cast<int32_t>((i + 1) * s + static_cast<double>(i) * node.yOffset);
        const double x = inputs ? -node.xOffset : Node::FULL_WIDTH + 2;
        if (port->offset.x != x || port->offset.y != y) {
            std::ostringstream m;
            m << who << " attaches at (" << port->offset.x << ", " << port->offset.y << "), the layout puts it at ("
              << x << ", " << y << ")";
            faults.push_back(m.str());
        }
        if (!port->tile) {
            faults.push_back(who + " has no pin");
        } else {
            if (!node.slicedRect->tilemap->contains(port->tile)) faults.push_back(who + "'s pin is not on the node");
            const double tx = inputs ? 0 : Node::FULL_WIDTH + 12;
            if (port->tile->x != tx || port->tile->y != y - 2 || port->tile->scaleX != 0.5) {
                std::ostringstream m;
                m << who << "'s pin stands at (" << port->tile->x << ", " << port->tile->y << "), not (" << tx << ", "
                  << y - 2 << ") at half scale";
                faults.push_back(m.str());
            }
            if (port->tile->id != restRect(*port))
                faults.push_back(who + "'s pin shows picture " + std::to_string(port->tile->id) + ", its type " +
                                 std::to_string(port->dataType) + " rests on " + std::to_string(restRect(*port)));
        }
        if (!port->textField) {
            faults.push_back(who + " has no label");
            continue;
        }
        const auto& label = port->textField;
        // Bundle ports are labelled by the node tied to them.
        std::optional<std::string> text = port->name;
        if (auto tie = port->get_nodeGroupInput())
            text = tie->get_tag().value_or("").substr(0, Node::LABEL_MAX);
        else if (auto out = port->nodeGroupOutput.lock())
            text = out->get_tag().value_or("").substr(0, Node::LABEL_MAX);
        if (text && label->get_text() != *text)
            faults.push_back(who + "'s label reads '" + label->get_text() + "'");
        const double lx = inputs ? 4 : static_cast<int32_t>(Node::FULL_WIDTH + 2 - (label->get_textWidth() + 6));
        if (label->get_x() != lx || label->get_y() != static_cast<int32_t>(y - 5))
            faults.push_back(who + "'s label is out of place");
        if (label->get_useTextColor()) faults.push_back(who + "'s label is tinted at rest");
    }
}

inline void checkPortLists(const Node& node, const ui::Workbench& canvas, std::vector<std::string>& faults) {
    for (const bool inputs : {true, false}) {
        const auto& mine = inputs ? node.inputs : node.outputs;
        const auto& listed = inputs ? canvas.inputPorts : canvas.outputPorts;
        std::vector<const Port*> of;
        for (const auto& p : listed)
            if (p && p->node.lock().get() == &node) of.push_back(p.get());
        for (const auto& p : mine) {
            const auto times = std::count(of.begin(), of.end(), p.get());
            if (times != 1)
                faults.push_back("the canvas lists " + portName(*p) + " " + std::to_string(times) + " times");
        }
        for (const Port* p : of)
            if (std::none_of(mine.begin(), mine.end(), [&](const auto& q) { return q.get() == p; }))
                faults.push_back("the canvas still lists removed " + portName(*p));
    }
}

// The node drawn again from nothing but what is saved of it: a node of its
// kind made from its record, linked as it is and drawn on a canvas of its own,
// must have the body height and each pin in the place and picture the drawn
// node shows, so a body left from the node's earlier ports shows. The copy
// takes a new id and no bundle, so that making and removing it touches
// nothing of the node's (a bundle's removal takes its contents along, an
// endpoint's the port it stands for). Its links, made before it is drawn as a
// read behaviour makes them, go to stand-ins of the far ports with their
// types (kinds such as the list nodes type their ports by their links); a
// bundle's ports take their types from the nodes tied to them, as reading a
// behaviour ties them.
inline void compareWithFresh(const Node& node, std::vector<std::string>& faults) {
    Node::Json record = node.data();
    record.erase("id");
    record["group"] = "";
    // No notes balloon for the copy.
    record["n_o"] = 0;
    auto fresh = Node::create(node.behaviorType, node.entityClass, &record);
    if (!fresh) {
        faults.push_back("no node of kind " + node.behaviorType + " can be made from its record");
        return;
    }
    fresh->behaviorType = node.behaviorType;
    std::vector<Node::Ptr> standIns;
    for (const bool inputs : {true, false}) {
        const auto& mine = inputs ? node.inputs : node.outputs;
        const auto& theirs = inputs ? fresh->inputs : fresh->outputs;
        for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
            if (!mine[i] || !theirs[i]) continue;
            if (auto tie = mine[i]->get_nodeGroupInput()) theirs[i]->dataType = tie->get_dataType();
            else if (auto out = mine[i]->nodeGroupOutput.lock()) theirs[i]->dataType = out->get_dataType();
            for (const auto& link : mine[i]->links) {
                auto far = link ? (inputs ? link->output : link->input).lock() : nullptr;
                if (!far) continue;
                auto standIn = std::make_shared<Node>();
                standIn->name = "stand-in";
                standIn->buildPorts(1, 1, nullptr, nullptr, nullptr);
                const auto& end = inputs ? standIn->outputs[0] : standIn->inputs[0];
                end->dataType = far->dataType;
                standIns.push_back(standIn);
                if (inputs) std::make_shared<Link>()->connect(theirs[i], end);
                else std::make_shared<Link>()->connect(end, theirs[i]);
            }
        }
    }
    // No balloons for the copy, which nobody sees.
    const auto none = [](const Node::Ptr&) { return std::shared_ptr<logic::NodePopup>(); };
    auto notes = std::exchange(Node::makeNotesPopup, none);
    auto errors = std::exchange(Node::makeErrorPopup, none);
    auto scratch = std::make_shared<ui::Workbench>(node.entityClass, std::string("canvas check"));
    scratch->addNode(fresh);
    fresh->makeRenderable();
    Node::makeNotesPopup = std::move(notes);
    Node::makeErrorPopup = std::move(errors);

    if (!fresh->get_renderable() || !fresh->slicedRect) {
        faults.push_back("a node made afresh from the record is not drawn at once");
    } else {
        const std::string made = "made afresh from its record ";
        // A Sound Effect read from a record with an address and no sound name
        // shows no status: the name, read after the address, clears the
        // address's status. Its body is compared without the status line.
        const bool statusNotRead = node.behaviorType == "logic.components.SoundEffect" &&
                                   record.value("url", Node::Json()).is_string() &&
                                   record.value("soundName", Node::Json()).is_null() && fresh->statusText().empty();
        const int32_t statusLine = statusNotRead && node.statusLabel && node.statusLabel->get_visible() &&
                                           !node.statusLabel->get_text().empty()
                                       ? Node::HEADER_H
                                       : 0;
        if (fresh->bodyHeight != node.bodyHeight || fresh->slicedRect->height != node.slicedRect->height - statusLine)
            faults.push_back("the body is " + std::to_string(node.slicedRect->height) + " px tall (body height " +
                             std::to_string(node.bodyHeight) + "), " + made + "it is " +
                             std::to_string(fresh->slicedRect->height) + " px (body height " +
                             std::to_string(fresh->bodyHeight) + ")");
        for (const bool inputs : {true, false}) {
            const auto& mine = inputs ? node.inputs : node.outputs;
            const auto& theirs = inputs ? fresh->inputs : fresh->outputs;
            if (mine.size() != theirs.size()) {
                faults.push_back("the node has " + std::to_string(mine.size()) + (inputs ? " inputs, " : " outputs, ") +
                                 made + "it has " + std::to_string(theirs.size()));
                continue;
            }
            for (size_t i = 0; i < mine.size(); ++i) {
                const auto& a = mine[i];
                const auto& b = theirs[i];
                if (!a || !b || !a->tile || !b->tile) continue;
                const std::string who = portName(*a);
                if (a->offset.x != b->offset.x || a->offset.y != b->offset.y || a->tile->x != b->tile->x ||
                    a->tile->y != b->tile->y) {
                    std::ostringstream m;
                    m << who << "'s pin stands at (" << a->tile->x << ", " << a->tile->y << "), " << made << "at ("
                      << b->tile->x << ", " << b->tile->y << ")";
                    faults.push_back(m.str());
                }
                if (a->tile->id != b->tile->id)
                    faults.push_back(who + "'s pin shows picture " + std::to_string(a->tile->id) + ", " + made +
                                     std::to_string(b->tile->id));
            }
        }
    }
    fresh->cleanup();
    for (const auto& standIn : standIns) standIn->cleanup();
}

}  // namespace canvascheck

inline ::testing::AssertionResult canvasShows(const std::shared_ptr<logic::Node>& node) {
    using namespace canvascheck;
    if (!node) return ::testing::AssertionFailure() << "no node";
    std::vector<std::string> faults;
    auto canvas = node->workbench.lock();
    if (!node->sprite || !node->get_renderable() || !node->slicedRect || !node->fontTilemap)
        faults.push_back(std::string("the node is not drawn (") + (node->sprite ? "" : "no sprite, ") +
                         (node->get_renderable() ? "" : "no body, ") + (canvas ? "on a canvas)" : "on no canvas)"));
    else if (!canvas)
        faults.push_back("the node is on no canvas");
    else if (node->sprite->get_parent() != canvas->sprite)
        faults.push_back("the node's sprite is not on its canvas");
    if (!faults.empty()) return ::testing::AssertionFailure() << node->toString() << ": " << faults.front();

    checkPorts(*node, node->inputs, true, faults);
    checkPorts(*node, node->outputs, false, faults);
    // Nothing left of removed ports: the body map holds the nine body tiles,
    // the notes icon and the pins; the text map the title, status and labels.
    const size_t ports = node->inputs.size() + node->outputs.size();
    const auto bodyTiles = static_cast<size_t>(node->slicedRect->tilemap->get_numTiles());
    if (bodyTiles != 9 + (node->notesIcon ? 1 : 0) + ports)
        faults.push_back("the body holds " + std::to_string(bodyTiles - 9 - (node->notesIcon ? 1 : 0)) +
                         " pins for " + std::to_string(ports) + " ports");
    const auto texts = static_cast<size_t>(node->fontTilemap->get_numTiles());
    if (texts != (node->nameTF ? 1 : 0) + (node->statusLabel ? 1 : 0) + ports)
        faults.push_back("the node draws " + std::to_string(texts) + " texts for " + std::to_string(ports) +
                         " ports, a title and a status");
    checkPortLists(*node, *canvas, faults);

    for (const auto* list : {&node->inputs, &node->outputs})
        for (const auto& port : *list)
            if (port)
                for (const auto& link : port->links)
                    if (link) checkLink(*link, faults);
    if (canvas->displayed) checkLinks(*canvas, faults);

    // The title.
    const auto title = expectedTitle(*node);
    if (!node->nameTF) {
        faults.push_back("the node has no title");
    } else {
        if (node->nameTF->get_text() != title.text)
            faults.push_back("the title reads '" + node->nameTF->get_text() + "', not '" + title.text + "'");
        const bool tinted = node->nameTF->get_useTextColor() && node->nameTF->get_textColor() != 0xFFFFFF;
        if (tinted != title.tinted ||
            (tinted && node->nameTF->get_textColor() != static_cast<uint32_t>(widgets::Style::ACTIVE)))
            faults.push_back(std::string("the title is ") + (tinted ? "tinted" : "white") + ", it should be " +
                             (title.tinted ? "in the highlight colour" : "white"));
    }

    // The skin: at rest trigger or plain, else the active one.
    // (Selection, hover, a flash and live signals are looks of the moment
    // that the model does not keep.)
    const bool triggerLook = node->isTrigger && !drawnPlain(*node);
    const auto resting = triggerLook ? Node::nineSliceTrigger : Node::nineSlice;
    const auto& skin = node->slicedRect->get_slices();
    if (skin != resting && skin != Node::nineSliceActive)
        faults.push_back(std::string("the body is not in the ") + (triggerLook ? "trigger" : "plain") + " skin" +
                         (skin == Node::nineSliceActive ? " but the active one" : ""));
    // The status line shows the status (a null one keeps the last text), and
    // the body has room for what it shows.
    bool statusShown = false;
    if (node->statusLabel) {
        if (const auto& status = node->get_status()) {
            std::string text = status->substr(0, 19);
            std::replace(text.begin(), text.end(), '\n', ' ');
            std::replace(text.begin(), text.end(), '\r', ' ');
            if (node->statusLabel->get_text() != text)
                faults.push_back("the status line reads '" + node->statusLabel->get_text() + "', not '" + text + "'");
        }
        statusShown = node->statusLabel->get_visible() && !node->statusLabel->get_text().empty();
    }
    const int32_t h = Node::HEADER_H + node->bodyHeight + 4 + (statusShown ? Node::HEADER_H : 0);
    if (node->slicedRect->height != h || node->slicedRect->width != Node::FULL_WIDTH)
        faults.push_back("the body is " + std::to_string(node->slicedRect->width) + " x " +
                         std::to_string(node->slicedRect->height) + ", its ports need " +
                         std::to_string(Node::FULL_WIDTH) + " x " + std::to_string(h));

    // The same node made afresh. Not while the level plays live: removing the
    // copy resets its kind, which some kinds do on the running game.
    if (!BuilderState::live) compareWithFresh(*node, faults);

    // Notes icon and error balloon.
    const bool notes = node->get_notes() && !node->get_notes()->empty();
    if (node->notesIcon && node->notesIcon->visible != notes)
        faults.push_back(std::string("the notes icon is ") + (notes ? "hidden" : "shown"));
    const bool errorShown = node->errorPopup && node->errorPopup->shown;
    if (node->errorMessage && !node->errorMessage->empty()) {
        if (!errorShown || node->errorPopup->text != *node->errorMessage)
            faults.push_back("the error '" + *node->errorMessage + "' is not shown");
    } else if (errorShown) {
        faults.push_back("an error balloon is open without an error");
    }

    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << node->toString() << " is not shown as it is:";
    for (const auto& f : faults) failure << "\n  - " << f;
    return failure;
}

// Every node of the canvas, each checked.
inline ::testing::AssertionResult canvasShowsAll(const std::shared_ptr<ui::Workbench>& canvas) {
    if (!canvas) return ::testing::AssertionFailure() << "no canvas";
    std::ostringstream all;
    for (const auto& node : canvas->nodes())
        if (auto r = canvasShows(node); !r) all << r.message() << "\n";
    if (all.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << all.str();
}

}  // namespace testsupport
