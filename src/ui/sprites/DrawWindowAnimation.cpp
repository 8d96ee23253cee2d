// The animation half of the sprite editor: the strip of animation tools, the
// picker, the "New Animation" dialog, frames, the delete menu and playback.
#include <algorithm>
#include <cmath>

#include "assets/Animation.h"
#include "assets/AnimationData.h"
#include "assets/Image.h"
#include "assets/SpriteSheet.h"
#include "core/Entity.h"
#include "core/EntityClass.h"
#include "display/Bitmap.h"
#include "display/BitmapData.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "game/Level.h"
#include "game/World.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "ui/PopUp.h"
#include "ui/imageeditor/EditableBitmap.h"
#include "ui/sprites/DrawWindow.h"
#include "ui/sprites/SpriteBrowser.h"
#include "widgets/AssetLoader.h"
#include "util/Log.h"
#include "util/TagRegistry.h"
#include "widgets/ComboBox.h"
#include "widgets/HBox.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/NumericStepper.h"
#include "widgets/Panel.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"
#include "widgets/WheelMenu.h"

namespace ui {

namespace {
// The icon shows what the next press will do: PLAY_ICON while playback is stopped, PAUSE_ICON once
// playBtnHandler has started it.
constexpr const char* PLAY_ICON = "assets/icons/anim_play.png";
constexpr const char* PAUSE_ICON = "assets/icons/anim_pause.png";

// The label doubles as the key: animationSelectHandler reads it back and passes it on as the
// animation's name, so it must be the exact name and not a decorated form of it.
widgets::ListValue pickerItem(const std::string& label) { return widgets::listRecord({{"label", label}}); }

// Shows another packaged icon on the button (the button's own loader brings it).
void swapIcon(const std::shared_ptr<IconButton>& button, const std::string& path) {
    // Each swap gets a fresh loader, and the listener goes on before load() starts, so a picture
    // that is ready at once still reaches onImageLoad.
    button->loader = util::AssetLoader::create();
    button->iconPath = path;
    button->loader->enqueue(path, path, true);
    button->loader->addEventListener(util::AssetLoader::LOAD_COMPLETE, button, &IconButton::onImageLoad);
    button->loader->load();
}

// Gives null when there is no world yet or the world has no level; callers test for that and then
// skip updating the entities already placed.
std::shared_ptr<game::Level> levelNow() {
    const auto& world = game::World::get_instance();
    return world ? world->get_level() : nullptr;
}
}  // namespace

// Nests the tools as panel, bar, picker and frames strip. The strip is a panel of its own so the
// picker can be shown while no animation is chosen; both panels start hidden and
// toggleAnimationTools reveals them.
void DrawWindow::makeAnimationTools(double x) {
    auto me = selfWindow();
    // The window keeps these widgets and the widgets keep their callbacks, so a shared pointer
    // inside a callback would form a cycle and the window would never be freed. Each callback
    // locks the weak pointer and does nothing once the window is gone.
    std::weak_ptr<DrawWindow> weak = me;
    animationPanel = widgets::Panel::create(me, x, 0, static_cast<int32_t>(canvasWidth()), 48,
                                            widgets::Style::darkSlices);
    animationBar = widgets::HBox::create(animationPanel, 6, 4);
    animationPanel->set_visible(false);
    auto items = std::make_shared<widgets::ListItems>();
    // CREATE_NEW takes index 0 and existing names follow. Later additions go to the end, which is
    // why addAnimationHandler can select a new animation by the last index.
    items->push_back(pickerItem(CREATE_NEW));
    if (image)
        for (const auto& name : image->get_animationNames()) items->push_back(pickerItem(name));
    animPicker = widgets::ComboBox::create(animationBar, 0, 0, "Pick Animation", items, 132, 32);
    animPicker->addEventListener(display::Event::SELECT, display::Listener(me, "animationSelect", [weak](display::Event& e) {
        if (auto w = weak.lock()) w->animationSelectHandler(&e);
    }));
    animPicker->set_y(4);
    framesPanel = widgets::Panel::create(animationBar, 0, 0, static_cast<int32_t>(canvasWidth()), 40, nullptr, false);
    framesBar = widgets::HBox::create(framesPanel, 4, 4);
    auto delayLabel = widgets::Label::create(framesBar, 0, 8, "delay:");
    delayLabel->setSize(40, 32);
    // The stepper and the animation's delay are kept in step both ways: a change here is written
    // straight to the current animation, with the fraction cut off (12.7 becomes 12), and
    // editCurrentFrame loads the stored delay back. With no current animation the change is
    // dropped.
    animDelay = widgets::NumericStepper::create(framesBar, 0, 0, [weak](display::Event&) {
        auto w = weak.lock();
        if (w && w->image && w->image->currentAnimation)
            w->image->currentAnimation->data->delay = static_cast<int32_t>(std::trunc(w->animDelay->get_value()));
    });
    animDelay->set_minimum(0);
    animDelay->set_maximum(100);
    animDelay->setSize(100, 32);
    // The helper may capture locals by reference because it is used only inside this method. The
    // click callback it builds lives on with the button, so that one copies the weak pointer and
    // the member pointer.
    auto animButton = [&](const char* icon, void (DrawWindow::*handler)(display::Event*)) {
        auto button = IconButton::create(framesBar, std::string(icon), 0, -4, "",
                                         [weak, handler](display::Event& e) {
                                             if (auto w = weak.lock()) ((*w).*handler)(&e);
                                         },
                                         true, 4, 16, 32, 32);
        button->drawLabel = false;
        button->highlightOnRollover = false;
        return button;
    };
    animButton("assets/icons/anim_add.png", &DrawWindow::addAnimationFrameHandler);
    deleteBtn = animButton("assets/icons/anim_delete.png", &DrawWindow::deleteBtnHandler);
    playBtn = animButton(PLAY_ICON, &DrawWindow::playBtnHandler);
    // As a toggle, the button's selected flag is the playback state that playBtnHandler reads, so
    // code that stops playback from elsewhere has to clear the flag as well as swap the icon.
    playBtn->set_toggle(true);
    frameSelectPanel = widgets::Panel::create(framesBar);
    frameSelectPanel->set_shadow(false);
    frameIndicator = std::make_shared<display::Sprite>();
    auto& g = frameIndicator->get_graphics();
    g.lineStyle(2, static_cast<uint32_t>(widgets::Style::KNOB_EDGE));
    // A 2 pixel line is centred on its path, so a 30 by 30 box starting at 1 covers 0 to 32 and
    // frames one 32 pixel cell exactly. The sprite has no parent yet; updateFrameList attaches it.
    g.drawRect(1, 1, 30, 30);
    framesPanel->set_visible(false);
}

// Puts the tools to the right of the left pane, and past the sprite browser too when that is open,
// so neither covers them.
void DrawWindow::placeAnimationPanel() {
    double x = leftPane->get_width();
    if (spriteBrowser && spriteBrowser->get_visible()) x += spriteBrowser->get_width();
    animationPanel->set_x(x);
}

// Switching on prepares a sprite sheet and leaves the choice of animation to the picker. Switching
// off ends playback, deselects the animation and puts the sprite's own bitmap back on the canvas.
void DrawWindow::toggleAnimationTools(display::Event*) {
    if (!animationBtn) return;
    // The shift tool redraws from a saved copy of the bitmap it began on. Picking the pencil
    // discards that copy through commitShift; otherwise a later drag could paint the old bitmap's
    // pixels over a different one.
    if (tool == SHIFT) pickPencil();
    bool on = animationBtn->get_selected();
    animationPanel->set_visible(on);
    framesPanel->set_visible(on && image && image->currentAnimation);
    resizeBtn->set_enabled(!on);
    if (!image) return;
    if (on) {
        LOG("Toggle animation ON");
        placeAnimationPanel();
        if (image->get_spriteSheet()) {
            image->debugView();
        } else {
            // The sheet is generated only when the image has none. Entities of this class already
            // in the level are handed the sheet as well, so they can show animations made here;
            // entities without an image are passed over.
            image->generateSpriteSheet();
            if (auto level = levelNow())
                for (const auto& [key, entity] : level->entities)
                    if (entity && entity->entityClass == entityClass && entity->get_image())
                        entity->get_image()->set_spriteSheet(image->get_spriteSheet());
        }
        // Brings the sheet's default frame up to what the canvas shows now, including strokes made
        // since the sheet was built.
        image->get_spriteSheet()->updateDefaultFrame(*editableBitmap->get_bitmapData());
        animPicker->wipeList();
        return;
    }
    LOG("Toggle animation OFF...");
    if (auto animation = image->currentAnimation) {
        animation->reset();
        // Without this, a late step could still call onAnimationStep, which moves the frame marker
        // and changes the picture on the canvas.
        animation->stepCallBack = nullptr;
        LOG("...deselect current animation");
        image->selectAnimation("", 0, false, nullptr);
        animPicker->set_selectedIndex(-1);
        playBtn->set_selected(false);
        swapIcon(playBtn, PLAY_ICON);
    }
    // The canvas may still hold a frame's bitmap, so the image is reverted first and its own
    // bitmap shown afterwards. If that is a different bitmap, showBitmap also restarts the undo
    // history.
    image->revert();
    showBitmap(image->get_bitmapData());
    resetThumb();
}

// Serves both kinds of picker entry: a name selects that animation, while CREATE_NEW only opens
// the dialog. An empty selection, or the name of the current animation, returns early and leaves
// frame and playback untouched.
void DrawWindow::animationSelectHandler(display::Event*) {
    auto me = selfWindow();
    auto item = animPicker->get_selectedItem();
    if (item.isNone()) {
        LOG("null animation selected");
        return;
    }
    std::string label = item.displayText();
    LOG("selecting new animation:", label);
    if (auto current = image->currentAnimation) {
        if (current->get_name() == label) {
            LOG("don't reselect the same animation");
            return;
        }
        // The animation being left must stop reporting its steps, or it would go on moving the
        // marker over another animation's strip.
        current->stepCallBack = nullptr;
    }
    if (label == CREATE_NEW) {
        // The dialog has to be opened first because it creates the name field filled in below.
        // With no animations the suggestion is "My Animation", with two it is "My Animation 2". It
        // may still clash with a registered name; addAnimationHandler settles that.
        showNewAnimationWindow();
        size_t count = image->get_animationNames().size();
        newAnimationName->set_text(count == 0 ? "My Animation" : "My Animation " + std::to_string(count));
    } else {
        image->selectAnimation(label, 0, true, nullptr);
        framesPanel->set_visible(true);
    }
    // After CREATE_NEW this is still the previous animation, if there was one, since the new one
    // is made only when the dialog's OK is pressed.
    if (auto animation = image->currentAnimation) {
        animation->reset();
        animation->step(1);
        editCurrentFrame();
    }
    playBtn->set_selected(false);
    swapIcon(playBtn, PLAY_ICON);
    updateFrameList();
}

void DrawWindow::showNewAnimationWindow() {
    auto me = selfWindow();
    std::weak_ptr<DrawWindow> weak = me;
    // Centres the 294 by 200 dialog over the canvas by taking off half its size, 147 and 100. With
    // a left pane 100 wide and a canvas 600 wide, x is 100 + 300 - 147 = 253.
    newAnimationWindow = PopUp::create(me, leftPane->get_width() + canvasWidth() / 2 - 147, canvasHeight() / 2 - 100,
                                       "New Animation", -1, 294, 200);
    // The buttons sit inside the pop-up, so their callbacks hold it weakly to avoid a cycle.
    std::weak_ptr<PopUp> popUp = newAnimationWindow;
    auto box = widgets::VBox::create(newAnimationWindow, 32, 32);
    box->set_spacing(16);
    widgets::Label::create(box, 0, 0, "Animation Name");
    newAnimationName = widgets::InputText::create(box, 0, 0, "My Animation");
    newAnimationName->setSize(230, 32);
    auto buttons = widgets::HBox::create(box);
    buttons->set_spacing(10);
    CustomButton::create(buttons, 0, 0, "Cancel", [popUp](display::Event&) {
        if (auto p = popUp.lock()) p->close();
    }, 110, 32, widgets::Style::medSlices);
    // The animation is added before the pop-up closes, because addAnimationHandler reads the name
    // from the dialog's text field. Cancel closes without adding anything.
    CustomButton::create(buttons, 0, 0, "OK", [weak, popUp](display::Event& e) {
        if (auto w = weak.lock()) w->addAnimationHandler(&e);
        if (auto p = popUp.lock()) p->close();
    }, 110, 32);
}

// Takes a new animation through every place that must know it: the name registry, this image, the
// placed entities of the class and the picker. It then gives it a first frame and opens that for
// drawing.
void DrawWindow::addAnimationHandler(display::Event*) {
    auto me = selfWindow();
    LOG("add animation handler");
    std::string name = newAnimationName ? newAnimationName->get_text() : std::string();
    auto registry = util::TagRegistry::get_instance();
    int32_t classId = entityClass->get_id();
    // Names are unique per class id. A taken name is replaced before anything is built from it, so
    // the registry, the animation and the picker entry all carry the same final name.
    if (registry->isAnimationRegistered(classId, name)) name = registry->findNewName(name, registry->animations[classId]);
    registry->registerAnimation(classId, name);
    auto animation = std::make_shared<assets::Animation>(name);
    image->addAnimation(animation);
    if (auto level = levelNow()) {
        for (const auto& [key, entity] : level->entities) {
            if (!entity) continue;
            if (entity->entityClass == entityClass) {
                LOG("FOUND CLONE TO UPDATE ANIM");
                // Each entity gets its own clone, so stepping the animation in the editor does not
                // step the one in the level.
                if (entity->get_image()) entity->get_image()->insertAnimation(animation->clone());
            } else {
                LOG("SKIP NON MATCHING CLASS:", entity->entityClass ? entity->entityClass->toString() : "null");
            }
        }
    }
    animPicker->addItem(pickerItem(name));
    // The new entry was appended, so its index is the item count less one: with four items it is
    // 3.
    animPicker->set_selectedIndex(static_cast<int32_t>(animPicker->get_items()->size()) - 1);
    animPicker->wipeList();
    // This acts on image->currentAnimation, so it must run after image->addAnimation; with no
    // current animation it only logs and adds nothing.
    addAnimationFrameHandler();
    // A joined sheet is split before the frame is looked up again, so the canvas and the strip
    // below both read the sheet as the split leaves it.
    if (image->get_spriteSheet() && image->get_spriteSheet()->joined) image->get_spriteSheet()->split(*image);
    editCurrentFrame();
    updateFrameList();
    framesPanel->set_visible(true);
}

// Adds a frame, then reads the position back from the animation instead of working it out here,
// and moves the marker there. The strip is rebuilt last so that it includes the new frame.
void DrawWindow::addAnimationFrameHandler(display::Event*) {
    if (!image || !image->currentAnimation) {
        LOG("cannot add frame to null animation");
        return;
    }
    LOG("addAnimationFrameHandler");
    image->addFrame();
    editCurrentFrame();
    setAnimationFrame(image->currentAnimation->get_currentFrame());
    updateFrameList();
}

// Deletes nothing itself: it opens the menu, and the choice comes back through deleteMenuHandler.
void DrawWindow::deleteBtnHandler(display::Event*) {
    if (deleteMenu) deleteMenu->show();
}

// Without a menu the index is -1, which deleteChoice matches to no action.
void DrawWindow::deleteMenuHandler(display::Event*) { deleteChoice(deleteMenu ? deleteMenu->get_selectedIndex() : -1); }

// Menu index 0 removes the whole animation and index 2 the current frame; other values do nothing.
// The order of the menu's entries must agree with these numbers.
void DrawWindow::deleteChoice(int32_t index) {
    if (!image || !image->currentAnimation) {
        LOG("can't delete on null anim :/");
        return;
    }
    if (index == 0) {
        deleteCurrentAnimation();
    } else if (index == 2) {
        // An animation is not left without frames: with two or more entries in frameOffsets one
        // frame goes, with a single one the whole animation goes.
        if (image->currentAnimation->data->frameOffsets.size() > 1) {
            deleteCurrentFrame();
        } else {
            LOG("last frame, just delete animation");
            deleteCurrentAnimation();
        }
    }
}

void DrawWindow::deleteCurrentAnimation() {
    LOG("delete animation");
    if (!image || !image->currentAnimation) {
        LOG("can't delete null animation");
        return;
    }
    image->deleteCurrentAnimation();
    int32_t index = animPicker->get_selectedIndex();
    // The picker reports a negative index when nothing is selected, and then there is no row to
    // remove.
    if (index >= 0) animPicker->removeItemAt(index);
    animPicker->wipeList();
    framesPanel->set_visible(false);
}

// deleteChoice comes here only while at least two frames exist, so one remains to be shown. The
// current frame is read again after the deletion because the old position may no longer exist.
void DrawWindow::deleteCurrentFrame() {
    if (!image || !image->currentAnimation) {
        LOG("cannot delete frame from null animation");
        return;
    }
    LOG("deleteCurrentFrame");
    image->deleteFrame();
    editCurrentFrame();
    setAnimationFrame(image->currentAnimation->get_currentFrame());
    updateFrameList();
}

// Follows the button's new state. Starting installs the step callback before running is set, so
// the first step is already reported; stopping removes the callback and leaves the frame reached
// on the canvas for editing.
void DrawWindow::playBtnHandler(display::Event*) {
    auto animation = image ? image->currentAnimation : nullptr;
    if (!animation) {
        LOG("no animation selected yet");
        return;
    }
    std::weak_ptr<DrawWindow> weak = selfWindow();
    if (playBtn->get_selected()) {
        LOG("begin animation playback.");
        animation->stepCallBack = [weak](int32_t frameIndex) {
            if (auto w = weak.lock()) w->onAnimationStep(frameIndex);
        };
        animation->goToState = 0;
        swapIcon(playBtn, PAUSE_ICON);
    } else {
        LOG("stop animation playback.");
        animation->stepCallBack = nullptr;
        editCurrentFrame();
        swapIcon(playBtn, PLAY_ICON);
    }
    animation->running = playBtn->get_selected();
}

// Frame numbers here count from zero and cells are 32 pixels wide, so frame 3 puts the marker at
// 96. Showing a different frame's bitmap also clears the undo snapshots, as showBitmap does for
// any change of bitmap.
void DrawWindow::onAnimationStep(int32_t frameIndex) {
    frameIndicator->set_x(32 * frameIndex);
    editCurrentFrame();
}

// Takes a zero-based index, while goTo is given one more: clicking the third cell passes 2, calls
// goTo(3) and puts the marker at 64. The shift tool is dropped first because its saved copy
// belongs to the frame being left.
void DrawWindow::setAnimationFrame(int32_t index) {
    if (tool == SHIFT) pickPencil();
    if (image && image->currentAnimation) image->currentAnimation->goTo(index + 1);
    frameIndicator->set_x(32 * index);
    editCurrentFrame();
}

// Loads the current frame's bitmap from the sheet into the canvas and its delay into the stepper.
// With no animation or no sheet it returns and leaves the canvas as it was.
void DrawWindow::editCurrentFrame() {
    auto animation = image ? image->currentAnimation : nullptr;
    if (!animation || !image->get_spriteSheet()) return;
    animDelay->set_value(animation->data->delay);
    if (auto bitmap = image->get_spriteSheet()->currentFrame(animation.get())) showBitmap(bitmap);
    resetThumb();
}

// Rebuilds the strip from nothing, so it must be called after each change to the number of frames;
// the click indexes handed to the cells are fixed at that moment.
void DrawWindow::updateFrameList() {
    // Emptying the content also detaches the frame marker, which is why it is added again at the
    // end.
    auto content = frameSelectPanel->get_content();
    while (content->get_numChildren() > 0) content->removeChildAt(0);
    auto animation = image ? image->currentAnimation : nullptr;
    double x = 0;
    if (image && image->get_spriteSheet() && animation) {
        // Frames are looked up by animation name. If the sheet has none under it, the strip ends
        // up with width 0 and only the marker.
        auto found = image->get_spriteSheet()->animationFrames.find(animation->get_name());
        if (found != image->get_spriteSheet()->animationFrames.end()) {
            int32_t i = 0;
            for (const auto& frameBitmap : found->second) {
                auto bitmap = std::make_shared<display::Bitmap>(frameBitmap);
                bitmap->set_x(x);
                double w = frameBitmap->get_width(), h = frameBitmap->get_height();
                // Larger frames shrink evenly to fit the cell and are centred along the shorter
                // side. A 64 by 32 frame gets s = 0.5, is 16 high and sits at y = 8. Frames within
                // 32 by 32 keep their size at the cell's top left corner.
                if (w > 32 || h > 32) {
                    double s = 32 / std::max(w, h);
                    bitmap->set_scaleX(s);
                    bitmap->set_scaleY(s);
                    if (w > h) bitmap->set_y((32 - h * s) / 2);
                    else bitmap->set_x(x + (32 - w * s) / 2);
                }
                x += 32;
                auto cell = std::make_shared<display::Sprite>();
                auto& g = cell->get_graphics();
                // The fill gives the cell an area that can be clicked, and zero alpha keeps it
                // unseen. The whole 32 by 32 square then responds, even where the thumbnail is
                // smaller.
                g.beginFill(0, 1);
                g.drawRect(0, 0, 32, 32);
                g.endFill();
                cell->set_alpha(0);
                cell->set_buttonMode(true);
                cell->set_useHandCursor(true);
                // x has already moved on to the next cell, so 32 is taken off to lay this one over
                // its thumbnail.
                cell->set_x(x - 32);
                addFrameSelectButton(cell, i);
                content->addChild(bitmap);
                content->addChild(cell);
                ++i;
            }
        }
    }
    frameSelectPanel->set_width(x);
    // Added last so that the marker is drawn above the thumbnails.
    content->addChild(frameIndicator);
}

// The index is copied into the callback, so each cell keeps its own number after the loop has
// moved on.
void DrawWindow::addFrameSelectButton(const std::shared_ptr<display::Sprite>& cell, int32_t index) {
    std::weak_ptr<DrawWindow> weak = selfWindow();
    cell->addEventListener(display::MouseEvent::CLICK, display::Listener(cell, "frameSelect", [weak, index](display::Event&) {
        if (auto w = weak.lock()) w->setAnimationFrame(index);
    }));
}

}  // namespace ui
