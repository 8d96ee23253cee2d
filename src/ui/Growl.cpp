/*
 * Builds the notification window detached, for its owner to place, and then changes it through
 * set_msg() and flash(). set_msg() ties visibility to the text and lays out the label, while
 * flash() works on the panel's background, which hideBg() hides again at the end.
 */
#include "ui/Growl.h"

#include "appstate/BuilderState.h"
#include "appstate/Config.h"
#include "display/Assets.h"
#include "display/Bitmap.h"
#include "display/Loader.h"
#include "display/Tilemap.h"
#include "display/URLRequest.h"
#include "tween/DisplayTween.h"
#include "ui/ToolTip.h"
#include "util/Codec.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/SlicedRect.h"

namespace ui {

std::shared_ptr<Growl> Growl::create() {
    std::shared_ptr<Growl> growl(new Growl());
    growl->build(nullptr, 0, 0, COLOR);
    growl->label = widgets::Label::create(growl, 0, 0, "");
    growl->setSize(120, 50);
    growl->hideBg();
    ToolTip::addTip(growl, TIP, TipPos::Top, true, std::nullopt);
    growl->loadLockIcon();
    return growl;
}

Growl::Growl() : HUDWindow("notification") {}

// The packaged copy comes first, as for every other image of the desktop build;
// otherwise the icon is fetched from the asset server. A missing icon leaves the
// window without one.
void Growl::loadLockIcon() {
    // The packaged name is the MD5 of the LOCK_ICON path, so changing that path also changes the
    // asset looked for.
    std::string id = "assets/" + util::md5Hex(LOCK_ICON) + ".png";
    if (BuilderState::bundled && display::Assets::exists(id, display::AssetType::IMAGE)) {
        _lockIcon = std::make_shared<display::Bitmap>(display::Assets::getBitmapData(id));
    } else if (auto base = util::Config::getKey(util::Config::ASSETS)) {
        auto loader = std::make_shared<display::Loader>();
        loader->load(display::URLRequest(*base + LOCK_ICON));
        // The loader itself serves as the icon, so a non-null _lockIcon does not prove that an
        // image has arrived.
        _lockIcon = loader;
    }
    if (!_lockIcon) return;
    _lockIcon->set_alpha(0.8);
    _lockIcon->set_x(7);
    _lockIcon->set_y(9);
    addChild(_lockIcon);
}

const std::string& Growl::set_msg(const std::string& text) {
    _msg = text;
    set_visible(!text.empty());
    label->set_text(text);
    // Drawn now so that the height read below belongs to the new text.
    label->draw();
    label->set_x(22);
    // Centres the label in the window's height less TITLE_HEIGHT.
    label->set_y(get_height() * 0.5 - label->get_height() * 0.5 - TITLE_HEIGHT * 0.5);
    return _msg;
}

std::shared_ptr<display::DisplayObject> Growl::get_background() const {
    // Null until the panel and its sliced skin exist; callers must check.
    if (!_panel || !_panel->get_slicedRect()) return nullptr;
    return _panel->get_slicedRect()->tilemap;
}

void Growl::flash() {
    // Counter and sound come before the background check, so a flash without a background still
    // counts and is heard.
    ++flashes;
    if (BuilderState::previewSound) BuilderState::previewSound(NO_PERM_ALERT);
    auto background = get_background();
    if (!background) return;
    std::weak_ptr<Growl> weak = selfAs<Growl>();
    tween::TweenOptions options;
    // Three runs after the first, each fading from the current alpha to 0.7.
    options.repeat = 3;
    // The weak reference lets the window go while the tween is still running.
    options.onComplete = [weak] {
        if (auto me = weak.lock()) me->hideBg();
    };
    tween::DisplayTween::to(background, "alpha", 0.7, 0.1, options);
}

void Growl::hideBg() {
    if (auto background = get_background()) background->set_visible(false);
}

}  // namespace ui
