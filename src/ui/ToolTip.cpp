/*
 * Shows one shared bubble for the registered object under the pointer. Rolling over runs
 * showTip(), which lays out the hidden bubble and starts showTimer; displayTip() reveals it when
 * the timer fires. Leaving or clicking runs hideTip(), which closes at once, or after a delay when
 * there is a snippet, so the pointer can reach the help button. The state is static: activeObj
 * marks the object whose tip is pending or shown, and hideTipNow() is the common exit that stops
 * both timers and clears it.
 */
#include "ui/ToolTip.h"

#include <cmath>
#include <vector>

#include "appstate/BuilderState.h"
#include "bridge/Bridge.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/DisplayObjectContainer.h"
#include "display/Event.h"
#include "display/Listener.h"
#include "display/Matrix.h"
#include "display/MouseEvent.h"
#include "display/Point.h"
#include "display/Rectangle.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "display/TextFormat.h"
#include "display/Timer.h"
#include "display/TimerEvent.h"
#include "ui/IconButton.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "widgets/Style.h"

namespace ui {

// The keys are weak, so registering a tip does not keep its object alive; prune() drops the
// entries of dead objects.
ToolTip::Registry ToolTip::tipMap;
std::weak_ptr<display::DisplayObject> ToolTip::activeObj;
std::shared_ptr<display::TextField> ToolTip::tf;
std::shared_ptr<IconButton> ToolTip::helpButton;
std::shared_ptr<util::AssetLoader> ToolTip::loader;
std::shared_ptr<display::BitmapData> ToolTip::helpIcon;
std::shared_ptr<display::Sprite> ToolTip::tip;
std::shared_ptr<display::Timer> ToolTip::showTimer;
std::shared_ptr<display::Timer> ToolTip::hideTimer;
// Left edge and width of the bubble's background from the latest layout, without the pointer.
double ToolTip::bubbleX = 0;
double ToolTip::bubbleW = 0;

namespace {
// The bubble: while it shows no help button it lets the pointer through to
// whatever lies under it (its pointer overlaps the object it explains), rather
// than handing the hit to the overlay it sits on.
class TipBubble : public display::Sprite {
public:
    std::shared_ptr<display::DisplayObject> hitTestDeepest(double stageX, double stageY,
                                                           const display::Matrix& parentToStage) override {
        if (!get_mouseEnabled() && !get_mouseChildren()) return nullptr;
        return Sprite::hitTestDeepest(stageX, stageY, parentToStage);
    }
    std::string className() const override { return "ToolTip"; }
};

// Toward zero; not-a-number reads as 0 instead of an undefined cast.
double tipTrunc(double v) { return std::isfinite(v) ? std::trunc(v) : 0; }

// The registry's listeners on an object, keyed on the shared bubble so that
// registering twice keeps them single and removal finds them.
display::Listener tipListener(const std::string& key, void (*fn)(display::Event&)) {
    // get_tip() creates the bubble on demand, so listeners can be made before a tip has been
    // shown.
    return display::Listener(ToolTip::get_tip(), key, [fn](display::Event& e) { fn(e); });
}
}  // namespace

// The bubble starts hidden and closed to the pointer. It gets no parent here, and displayTip() and
// resetStatics() both allow for that.
const std::shared_ptr<display::Sprite>& ToolTip::get_tip() {
    if (!tip) {
        tip = std::make_shared<TipBubble>();
        tip->set_visible(false);
        tip->set_mouseEnabled(false);
        tip->set_mouseChildren(false);
    }
    return tip;
}

void ToolTip::prune() {
    for (auto it = tipMap.begin(); it != tipMap.end();) {
        // erase() returns the next entry, so the iterator advances by itself only when nothing was
        // erased.
        if (it->first.expired()) it = tipMap.erase(it);
        else ++it;
    }
}

// Returns a copy, which stays valid if the entry is erased or replaced afterwards.
std::optional<TipDef> ToolTip::find(const Object& object) {
    if (!object) return std::nullopt;
    auto it = tipMap.find(std::weak_ptr<display::DisplayObject>(object));
    if (it == tipMap.end()) return std::nullopt;
    return it->second;
}

size_t ToolTip::count() {
    prune();
    return tipMap.size();
}

void ToolTip::addTip(const Object& object, const std::string& message, std::optional<TipPos> position,
                     std::optional<bool> keep, std::optional<std::string> snippet) {
    if (!object) return;
    prune();
    // Registering an object again replaces its whole definition, including position and keep.
    tipMap[std::weak_ptr<display::DisplayObject>(object)] =
        TipDef{message, position.value_or(TipPos::Center), keep.value_or(false), std::move(snippet)};
    object->addEventListener(display::MouseEvent::ROLL_OVER, tipListener("showTip", &ToolTip::showTip), false, 0,
                             true);
    object->addEventListener(display::MouseEvent::ROLL_OUT, tipListener("hideTip", &ToolTip::hideTip), false, 0, true);
    object->addEventListener(display::MouseEvent::CLICK, tipListener("hideTip", &ToolTip::hideTip), false, 0, true);
    // The icon is requested once: a load under way or a finished icon stops later registrations
    // from starting another.
    if (!loader && !helpIcon) {
        loader = util::AssetLoader::create();
        loader->enqueue(std::string(HELP_ICON), std::string("help"), true);
        loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, tipListener("writeIcons", &ToolTip::writeIcons));
        loader->load();
    }
}

void ToolTip::clearTips() {
    prune();
    std::vector<std::weak_ptr<display::DisplayObject>> cleared;
    // The keys are collected first, because erasing inside this loop would invalidate its
    // iterator.
    for (const auto& [object, def] : tipMap)
        if (!def.keep) cleared.push_back(object);
    for (const auto& object : cleared) tipMap.erase(object);
    // A tip pending or shown for a cleared object would otherwise still show
    // over a window that has closed.
    if (auto active = activeObj.lock(); active && !find(active)) hideTipNow();
}

void ToolTip::removeListeners(const Object& object) {
    if (!object) return;
    // A freshly built listener matches the registered one because it has the same bubble and key.
    object->removeEventListener(display::MouseEvent::ROLL_OVER, tipListener("showTip", &ToolTip::showTip));
    object->removeEventListener(display::MouseEvent::ROLL_OUT, tipListener("hideTip", &ToolTip::hideTip));
}

void ToolTip::dumpTips() {
    prune();
    for (const auto& entry : tipMap) LOG("tip def:", entry.second.message);
    LOG("==== ", tipMap.size(), " tips ====");
}

std::shared_ptr<display::Timer> ToolTip::makeTimer(const std::string& key, void (*fire)(display::Event&)) {
    // The show and the hide timer share this delay, and each runs once per start.
    auto timer = std::make_shared<display::Timer>(SHOW_DELAY, 1);
    timer->addEventListener(display::TimerEvent::TIMER, tipListener(key, fire));
    return timer;
}

void ToolTip::showTip(display::Event& event) {
    // Stops a delayed hide before any early return, so coming back to the same object keeps its
    // tip open.
    if (hideTimer) hideTimer->reset();
    auto object = event.targetAs<display::DisplayObject>();
    if (!object) return;
    // The tip for this object is already pending or shown, so it is neither laid out again nor
    // hidden.
    if (object == activeObj.lock()) return;
    // clearTips() leaves the listeners on the objects; the next roll-over finds no definition and
    // takes them off here.
    if (!find(object)) {
        LOG("no tooltip found for object:", object->toString(), ", removing listeners...");
        removeListeners(object);
        return;
    }
    if (!showTimer) showTimer = makeTimer("displayTip", &ToolTip::displayTip);
    // Must come before configureTip() and start(): it detaches the move listener from the previous
    // object, clears activeObj and resets showTimer, which would undo the new tip.
    hideTipNow();
    configureTip(object);
    showTimer->start();
    object->addEventListener(display::MouseEvent::MOUSE_MOVE, tipListener("resetShowTimer", &ToolTip::resetShowTimer),
                             false, 0, true);
}

void ToolTip::resetShowTimer(display::Event&) {
    if (!showTimer) return;
    // Each move starts the wait again, so the tip appears once the pointer rests. With the tip
    // already visible, a further firing just raises it again.
    showTimer->reset();
    showTimer->start();
}

void ToolTip::displayTip(display::Event&) {
    auto& bubble = get_tip();
    bubble->set_visible(true);
    // The last child index draws the bubble above its siblings.
    if (auto parent = bubble->get_parent(); parent && parent->contains(bubble.get()))
        parent->setChildIndex(bubble, parent->get_numChildren() - 1);
}

void ToolTip::configureTip(const Object& object) {
    auto& bubble = get_tip();
    activeObj = object;
    bubble->set_visible(false);
    auto def = find(object);
    if (!def) {
        LOG("Cannot configure tooltip for null def!");
        return;
    }
    // The text field is made on first use and then shared by later tips.
    if (!tf) {
        tf = std::make_shared<display::TextField>();
        tf->set_embedFonts(true);
        tf->set_selectable(false);
        tf->set_mouseEnabled(false);
        display::TextFormat format;
        format.font = widgets::Style::get_fontName();
        format.size = widgets::Style::fontSize;
        format.color = static_cast<uint32_t>(widgets::Style::LABEL_TEXT) & 0xFFFFFF;
        format.align = display::TextFormatAlign::CENTER;
        tf->set_defaultTextFormat(format);
        tf->set_width(TEXT_WIDTH);
        tf->set_multiline(true);
        tf->set_wordWrap(true);
        bubble->addChild(tf);
    }
    // Until the icon has loaded, a tip with a snippet shows without its button; a later layout
    // creates it.
    if (!helpButton && def->snippet && helpIcon) {
        helpButton = IconButton::create(bubble, helpIcon, 0, 0, "Help", [](display::Event&) { help(); }, true, 12, 16,
                                        BTN_W, BTN_H, widgets::Style::buttonSlices);
        // Set explicitly, since create() shrinks an icon only to the grid cell.
        helpButton->icon->set_height(16);
        helpButton->icon->set_width(16);
        helpButton->drawLabel = false;
        // These listeners let the pointer rest on the bubble: entering it cancels the delayed
        // hide, leaving it closes the tip.
        bubble->addEventListener(display::MouseEvent::ROLL_OVER, tipListener("onTipRollOver", &ToolTip::onTipRollOver),
                                 false, 0, true);
        bubble->addEventListener(display::MouseEvent::ROLL_OUT, tipListener("onTipRollOut", &ToolTip::onTipRollOut),
                                 false, 0, true);
    }
    bool helpShown = def->snippet && helpButton;
    if (helpButton) {
        // The one button moves in and out of the bubble, so a tip without a snippet does not carry
        // it.
        bool child = helpButton->get_parent().get() == bubble.get();
        if (helpShown && !child) bubble->addChild(helpButton);
        else if (!helpShown && child) bubble->removeChild(helpButton);
    }
    // Without a help button the bubble lets the pointer through to what lies under it.
    bubble->set_mouseEnabled(helpShown);
    bubble->set_mouseChildren(helpShown);

    tf->set_text(def->message);
    // Starts from 0 for each tip; otherwise the shift for the help button would add up from one
    // tip to the next.
    tf->set_x(0);
    tf->set_y(TEXT_TOP_PAD);
    double th = tipTrunc(tf->get_textHeight());
    double tw = tipTrunc(tf->get_textWidth());
    double H = th + TEXT_PADDING;
    // The button takes its own width plus a pad on either side of it.
    double W = tw + TEXT_PADDING + (helpShown ? BTN_W + 2 * BTN_LEFT_PAD : 0);
    // The background is centred on the text field, whose text is centred too. If TEXT_WIDTH were
    // 200 and W 120, x0 would be 40; a W above TEXT_WIDTH makes it negative.
    double x0 = tipTrunc((TEXT_WIDTH - W) * 0.5);
    bubbleX = x0;
    bubbleW = W;

    auto& g = bubble->get_graphics();
    g.clear();
    g.beginFill(static_cast<uint32_t>(widgets::Style::TOOLTIP_BG) & 0xFFFFFF, 1);
    g.drawRoundRect(x0, 0, W, H, BG_RADIUS, BG_RADIUS);
    double c = bubble->get_width() * 0.5;
    // The pointer belongs to the same fill as the background, so each case has to end the fill,
    // including those that draw no pointer.
    switch (def->position) {
        case TipPos::Center:
        case TipPos::Top:
            g.moveTo(c - POINTER_SIZE, H);
            g.lineTo(c, th + TEXT_PADDING + POINTER_SIZE);
            g.lineTo(c + POINTER_SIZE, H);
            g.lineTo(c - POINTER_SIZE, H);
            g.endFill();
            break;
        case TipPos::Right: {
            double m = H * 0.5;
            g.moveTo(x0, m - POINTER_SIZE);
            g.lineTo(x0, m + POINTER_SIZE);
            g.lineTo(x0 - POINTER_SIZE, m);
            g.lineTo(x0, m - POINTER_SIZE);
            g.endFill();
            break;
        }
        case TipPos::Left:
        case TipPos::Bottom:
            g.endFill();
            break;
    }
    // The button takes the left side, and the text moves right by 12 to make room.
    if (helpShown) {
        helpButton->set_x(x0 + BTN_LEFT_PAD);
        helpButton->set_y(tipTrunc((H - helpButton->get_height()) * 0.5));
        tf->set_x(tf->get_x() + 12);
    }

    display::Point origin = object->localToGlobal(display::Point(0, 0));
    double density = BuilderState::screenDensity;
    // Stage pixels become logical ones: a global x of 300 at density 2 gives 150.
    double px = origin.x / density, py = origin.y / density;
    double w = object->get_width(), h = object->get_height();
    double textH = tf->get_textHeight();
    // Measured again, because the pointer and the button may have widened the bubble.
    double tipW = bubble->get_width();
    switch (def->position) {
        case TipPos::Center:
            // Centres the bubble on the object: x 100, width 41 and a bubble of 90 give 100 + 20 -
            // 45 = 75.
            bubble->set_x(tipTrunc(px + tipTrunc(w * 0.5) - tipTrunc(tipW * 0.5)));
            bubble->set_y(tipTrunc(py - (textH + 10)));
            break;
        case TipPos::Top:
            bubble->set_x(tipTrunc(px + tipTrunc(w * 0.5) - tipTrunc(tipW * 0.5)));
            bubble->set_y(tipTrunc(py - (textH + 10) - h * 0.5));
            break;
        case TipPos::Right:
            // Two halves of the width reach the object's right edge, and taking off x0 cancels the
            // background's inset. With px 100, w 40 and x0 30 the bubble goes to 120, so its
            // background starts at 150, 10 past the edge.
            bubble->set_x(tipTrunc(tipTrunc(w * 0.5) + (px + tipTrunc(w * 0.5) - x0 + 10)));
            bubble->set_y(tipTrunc((h - H) * 0.5 + py));
            break;
        case TipPos::Left:
        case TipPos::Bottom:
            break;
    }
}

void ToolTip::hideTip(display::Event&) {
    auto active = activeObj.lock();
    if (!active) {
        LOG("null obj in hideTip");
        hideTipNow();
        return;
    }
    auto def = find(active);
    if (!def) {
        LOG("ToolTip error! try to close anyway...");
        hideTipNow();
        return;
    }
    // The delay gives the pointer time to travel from the object to the bubble; the reset makes
    // each wait a full one.
    if (def->snippet) {
        if (!hideTimer) hideTimer = makeTimer("hideTipNow", [](display::Event&) { hideTipNow(); });
        hideTimer->reset();
        hideTimer->start();
    } else {
        hideTipNow();
    }
}

void ToolTip::onTipRollOver(display::Event&) {
    if (hideTimer) hideTimer->reset();
}

void ToolTip::onTipRollOut(display::Event&) { hideTipNow(); }

// May be called repeatedly: with no active object it just resets the timers. The event is ignored,
// and timers that do not exist yet are skipped.
void ToolTip::hideTipNow(display::Event*) {
    if (showTimer) showTimer->reset();
    if (hideTimer) hideTimer->reset();
    if (auto active = activeObj.lock()) {
        active->removeEventListener(display::MouseEvent::MOUSE_MOVE,
                                    tipListener("resetShowTimer", &ToolTip::resetShowTimer));
        activeObj.reset();
        get_tip()->set_visible(false);
    }
}

void ToolTip::help(display::Event*) {
    auto active = activeObj.lock();
    if (!active) {
        LOG("ERROR - can't show help for null object");
        return;
    }
    // The definition is fetched before hideTipNow(), which clears the activeObj it is looked up
    // by.
    auto def = find(active);
    if (!def) {
        LOG("ERROR - can't show help for null def!");
        return;
    }
    hideTipNow();
    // The snippet travels as a data argument, never as script text.
    if (bridge::Bridge::available()) bridge::Bridge::call("showSnippet", def->snippet.value_or(""));
}

void ToolTip::writeIcons(display::Event&) {
    // The bitmap is made even if the image is missing, so the help button then gets a transparent
    // icon and addTip() does not load again.
    if (!helpIcon) helpIcon = std::make_shared<display::BitmapData>(ICON_SIZE, ICON_SIZE, true, 0x00FFFFFF);
    if (loader) {
        // "help" is the key addTip() queued the image under; its top left ICON_SIZE square is
        // copied without scaling.
        auto source = loader->getBitmapData("help");
        if (source)
            helpIcon->copyPixels(*source, display::Rectangle(0, 0, ICON_SIZE, ICON_SIZE), display::Point(0, 0),
                                 nullptr, nullptr, false);
        loader->removeEventListener(util::AssetLoader::LOAD_COMPLETE, tipListener("writeIcons", &ToolTip::writeIcons));
        loader.reset();
    }
}

// Closes the current tip but keeps the registry, so registered objects can still show theirs.
void ToolTip::cleanup() {
    if (showTimer) showTimer->reset();
    if (hideTimer) hideTimer->reset();
    hideTipNow();
    // Needed when the active object has died, as hideTipNow() hides the bubble only for a living
    // one.
    if (tip) tip->set_visible(false);
}

void ToolTip::resetStatics() {
    // Runs first, while the timers and the bubble it works on still exist.
    cleanup();
    tipMap.clear();
    activeObj.reset();
    // The parent holds its own reference, so the bubble has to be detached before it is dropped.
    if (tip && tip->get_parent()) tip->get_parent()->removeChild(tip);
    // The text field and the button are children of the old bubble, so they go with it and are
    // rebuilt for the next one.
    tf.reset();
    helpButton.reset();
    loader.reset();
    helpIcon.reset();
    tip.reset();
    showTimer.reset();
    hideTimer.reset();
    bubbleX = bubbleW = 0;
}

}  // namespace ui
