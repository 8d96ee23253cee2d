/*
 * Draws the shared sound tree one level at a time and turns clicks into previews, selection
 * events, uploads and deletions. create starts with the top level, select goes down by pushing the
 * current level and its name onto levelStack and crumbs, and upLevel pops both. Each move runs
 * populate, then updateDims, then set_page, because the sizes come from the grid populate returns
 * and the slide offset comes from the sizes. Uploads from the file chooser and deletions go out
 * through RESTClient requests whose answers come back to handlers here, and those handlers keep
 * soundList in step.
 */
#include "ui/sprites/SoundSelect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "appstate/BuilderState.h"
#include "appstate/MainState.h"
#include "assets/SoundLibrary.h"
#include "assets/SoundList.h"
#include "assets/SoundType.h"
#include "display/Bitmap.h"
#include "display/Graphics.h"
#include "display/MouseEvent.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "events/SoundSelectEvent.h"
#include "game/World.h"
#include "logic/components/SoundEffect.h"
#include "math/GridUtils.h"
#include "math/Vector2D.h"
#include "platform/FileChooser.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "tween/DisplayTween.h"
#include "ui/ConfirmWindow.h"
#include "ui/ConnectionAlert.h"
#include "ui/CustomButton.h"
#include "ui/IconButton.h"
#include "util/Codec.h"
#include "util/Log.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ScrollPane.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace ui {

// Null until the first picker creates it, and create uses that to decide whether a fetch is
// needed. The levels held by pickers are copies of parts of its tree, so a change to the list does
// not reach a level that has already been read.
std::shared_ptr<assets::SoundList> SoundSelect::soundList;

namespace {
// Gives null when there is no world, and the callers test for it: a pick without a sound library
// is still recorded and dispatched, it just makes no sound.
std::shared_ptr<assets::SoundLibrary> soundLibrary() {
    const auto& world = game::World::get_instance();
    return world ? world->soundLib : nullptr;
}
}  // namespace

SoundSelect::SoundSelect() : PopUp("Sounds", 100, 100, false) {}

std::shared_ptr<SoundSelect> SoundSelect::create(const Parent& parent, int32_t x, int32_t y, int32_t perPage) {
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<SoundSelect> picker(new SoundSelect());
    picker->modalBg = std::make_shared<display::Sprite>();
    auto& g = picker->modalBg->get_graphics();
    g.beginFill(0x000000, 1);
    g.drawRect(0, 0, BuilderState::WIDTH, BuilderState::HEIGHT);
    g.endFill();
    picker->modalBg->set_alpha(0.7);
    if (MainState::overlay) MainState::overlay->addChild(picker->modalBg);
    picker->perPage = perPage;
    picker->build(parent, x, y, -1);
    // A list that exists is used as it stands, even if another picker's fetch is still running.
    // Only the picker that creates the list waits for COMPLETE before it builds its controls.
    if (soundList) {
        picker->selectedLevel = nextLevel(soundList->soundsJson);
        picker->buildUI();
    } else {
        soundList = assets::SoundList::create();
        picker->selectedLevel = nextLevel(soundList->soundsJson);
        picker->set_visible(false);
        // Registered before the fetch starts, so that an answer arriving during the call is not
        // missed.
        soundList->addEventListener(display::Event::COMPLETE, picker, &SoundSelect::onSoundLoad);
        soundList->fetchUploaded();
    }
    return picker;
}

std::shared_ptr<SoundSelect> SoundSelect::open() { return create(MainState::overlay, 0, 0, 24); }

// Finishes what create left undone for the first picker. The listener is removed because a second
// COMPLETE would run buildUI again and add another set of controls to the same window.
void SoundSelect::onSoundLoad(display::Event&) {
    auto me = selfAs<SoundSelect>();
    LOG("Uploaded sound fetch complete");
    set_visible(true);
    soundList->removeEventListener(display::Event::COMPLETE, me, &SoundSelect::onSoundLoad);
    // The fetched names were added to the shared tree after this level was read.
    if (levelStack.empty()) selectedLevel = nextLevel(soundList->soundsJson);
    buildUI();
}

// The order matters: populate needs subContainer to put the pages in, updateDims needs the grid
// from populate, and set_page needs the new page count, the panel's width and the two page
// buttons.
void SoundSelect::buildUI() {
    auto me = selfAs<SoundSelect>();
    std::weak_ptr<SoundSelect> weak = me;
    container = widgets::VBox::create(me, 8, 8);
    subContainer = widgets::Panel::create(container);
    subContainer->set_shadow(false);
    auto grid = populate(selectedLevel, "");
    auto selection = widgets::HBox::create(container);
    widgets::Label::create(selection, 0, 0, "Selected Sound:")->setSize(100, 16);
    selectIndicator = widgets::Label::create(selection, 0, 0, "None");
    selectIndicator->setSize(200, 16);
    selectIndicator->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    auto buttons = widgets::HBox::create(container);
    // The handler holds the picker weakly. The picker owns these buttons, so a strong reference in
    // their handlers would form a cycle and keep a closed picker alive.
    auto button = [&](const char* label, std::function<void(SoundSelect&)> act) {
        return CustomButton::create(buttons, 0, 0, label, [weak, act](display::Event&) {
            if (auto p = weak.lock()) act(*p);
        }, 50, 30);
    };
    up = button("BACK", [](SoundSelect& p) { p.upLevel(); });
    prev = button("< PAGE", [](SoundSelect& p) { p.set_page(p._page - 1); });
    next = button("PAGE >", [](SoundSelect& p) { p.set_page(p._page + 1); });
    OK = button("OK", [](SoundSelect& p) { p.close(); });
    up->set_enabled(false);
    prev->set_enabled(false);
    updateDims(grid);
    if (BuilderState::trackEvent) BuilderState::trackEvent("ui", "soundSelect");
    set_page(0);
}

// Flattens one level of the tree into name and children. A string is a sound and gets an empty
// array, while an object gives one entry for each of its keys. For example, ["a.mp3", {"music":
// ["b.mp3"], "legacy": ["c.mp3"]}] becomes "a.mp3" with [] and "music" with ["b.mp3"]. A repeated
// name keeps its last value, a value that is not an array counts as empty, and a level that is not
// an array gives an empty map.
SoundSelect::LevelMap SoundSelect::nextLevel(const Json& level) {
    LevelMap map;
    if (!level.is_array()) return map;
    for (const auto& element : level) {
        if (element.is_string()) {
            map[element.get<std::string>()] = Json::array();
        } else if (element.is_object()) {
            for (const auto& [name, value] : element.items()) {
                if (name == "legacy") continue;
                map[name] = value.is_array() ? value : Json::array();
            }
        }
    }
    return map;
}

// The click goes to select, which finds the entry by the button's name and not by its caption. The
// caller must therefore set the name to the entry's key, as populate does.
std::shared_ptr<IconButton> SoundSelect::folderButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                                      const std::string& icon, const std::string& label) {
    std::weak_ptr<SoundSelect> weak = selfAs<SoundSelect>();
    auto button = IconButton::create(row, std::string(ICON_PATH) + icon, 0, 0, label,
                                     [weak](display::Event& e) {
                                         if (auto p = weak.lock()) p->select(e);
                                     },
                                     true, 0, 32, BTN_WIDTH, BTN_HEIGHT);
    button->set_labelAlign(IconButtonAlign::LabelBottom);
    button->labelOffset = 16;
    button->set_height(BTN_HEIGHT);
    return button;
}

// Replaces the pages on show with those of the given level. It reads crumbs to recognise the top
// level and the music branch, so callers must update crumbs first. It neither resizes the window
// nor resets the page, which is left to updateDims and set_page.
std::optional<math::Vector2D> SoundSelect::populate(const LevelMap& level, const std::string& levelName) {
    auto me = selfAs<SoundSelect>();
    std::weak_ptr<SoundSelect> weak = me;
    int32_t n = static_cast<int32_t>(level.size());
    // A level is drawn as a list of sounds only if none of its entries has children; one non-empty
    // entry makes it a folder level. An empty level counts as a sound level, since all_of is true
    // for an empty range.
    bool soundLevel = std::all_of(level.begin(), level.end(), [](const auto& e) { return e.second.empty(); });
    // The top level's upload button takes a cell too: counted, it always lands
    // on a page the page buttons reach.
    int32_t cells = n + (crumbs.empty() && !soundLevel ? 1 : 0);
    int32_t m = std::min(perPage, cells);
    math::Vector2D grid = math::GridUtils::calcGrid(m);
    // The lower bounds of 2 and 1 also keep the divisor of the page count below from being zero
    // when the level has no cells.
    int32_t columns = std::max(static_cast<int32_t>(grid.x), 2), rows = std::max(static_cast<int32_t>(grid.y), 1);
    if (pages && pages->get_parent()) pages->get_parent()->removeChild(pages);
    pages = widgets::HBox::create(subContainer, MARGIN, MARGIN);
    auto page = widgets::VBox::create(pages);
    page->set_spacing(MARGIN);
    std::shared_ptr<widgets::HBox> row;
    std::shared_ptr<widgets::VBox> list;
    if (soundLevel) {
        scrollPane = widgets::ScrollPane::create(page);
        // The full height of the rows, not the visible part: 20 entries need 640 pixels and scroll
        // inside a pane of 400.
        scrollPane->contentHeight = LEAF_BTN_HEIGHT * n;
        scrollPane->setSize(323, LEAF_PANE_HEIGHT);
        list = widgets::VBox::create(scrollPane);
        list->set_spacing(0);
    } else {
        row = widgets::HBox::create(page);
        row->set_spacing(MARGIN);
    }
    // Rounded up so that a partly filled page counts: with 6 columns and 4 rows, 24 folders plus
    // the upload button are 25 cells and give 2 pages.
    totalPages = static_cast<int32_t>(std::ceil(double(cells) / double(columns * rows)));
    bool music = !crumbs.empty() && crumbs.front() == "music";
    int32_t col = 1, rowNumber = 1, count = 0;
    for (const auto& [key, entries] : level) {
        std::shared_ptr<IconButton> button;
        if (soundLevel) {
            ++count;
            if (levelName == "uploaded") {
                if (!assets::SoundList::validUploadName(key)) continue;
                auto line = widgets::HBox::create(list);
                // Only the caption loses the user prefix and is cut to 32 bytes. The button's name
                // stays the full key, which previewUpload needs.
                std::string shown = stripUserPrefix(key).substr(0, 32);
                button = IconButton::create(line, std::string(ICON_PATH) + SOUND_ICON, 0, 0, shown,
                                            [weak](display::Event& e) {
                                                if (auto p = weak.lock()) p->previewUpload(e);
                                            },
                                            true, 6, 16, 268, LEAF_BTN_HEIGHT);
                auto trash = IconButton::create(line, std::string(TRASH_ICON), 0, 0, "",
                                                [weak](display::Event& e) {
                                                    if (auto p = weak.lock()) p->deleteHandler(e);
                                                },
                                                true, 8, 16, 32, 32);
                // The delete button carries the full name as well, because confirmDelete reads the
                // sound to delete from the button that was clicked.
                trash->set_name(key);
            } else {
                // Music is captioned with its file name. Other sounds are numbered within their
                // folder, so the third entry of "door" reads "door sound effect 3".
                std::string label = music ? filenameFromPath(key) : levelName + " sound effect " + std::to_string(count);
                button = IconButton::create(list, std::string(ICON_PATH) + SOUND_ICON, 0, 0, label,
                                            [weak](display::Event& e) {
                                                if (auto p = weak.lock()) p->preview(e);
                                            },
                                            true, 6, 16, LEAF_BTN_WIDTH, LEAF_BTN_HEIGHT);
            }
            button->icon->set_scaleX(0.5);
            button->icon->set_scaleY(0.5);
        } else {
            button = folderButton(row, FOLDER_ICON, key);
            // An empty upload folder stays visible but cannot be opened.
            if ((key == "uploaded" || key == "upload") && soundList && soundList->uploadedCount() < 1) {
                button->set_enabled(false);
                uploadFolderBtn = button;
            }
        }
        button->set_name(key);
        // Moves to the next cell. With 6 columns and 4 rows, the 24th folder takes col to 7 and
        // rowNumber to 5, which starts a new page and an empty row on it. That row is made even
        // when no folder follows, and the upload button then becomes its first cell.
        if (++col > columns) {
            ++rowNumber;
            if (n != 0 && rowNumber > rows) {
                page = widgets::VBox::create(pages);
                page->set_spacing(MARGIN);
                LOG("NEW PAGE on NEXT iteration, cols:", col, "/", columns, " rows:", rowNumber, "/", rows);
                rowNumber = 1;
            }
            col = 1;
            row = widgets::HBox::create(page);
            row->set_spacing(MARGIN);
        }
    }
    if (crumbs.empty() && row) {
        uploadBtn = IconButton::create(row, std::string(ICON_PATH) + UPLOAD_ICON, 0, 0, "upload",
                                       [weak](display::Event& e) {
                                           if (auto p = weak.lock()) p->onBrowse(&e);
                                       },
                                       true, 0, 32, BTN_WIDTH, BTN_HEIGHT);
        uploadBtn->set_labelAlign(IconButtonAlign::LabelBottom);
        uploadBtn->labelOffset = 16;
        uploadBtn->set_height(BTN_HEIGHT);
        uploadBtn->set_name("upload");
    }
    if (soundLevel) return std::nullopt;
    math::Vector2D size;
    size.x = columns;
    size.y = rows;
    return size;
}

// Works from the inside out: panel, container, window, then position, since centring needs the
// final window size. A grid of 6 by 4 asks for a panel of 628 by 260, from 6 * 104 + 4 and 4 * 64
// + 4. The extra 55 pixels of height make room for the selection line and the buttons. Without a
// grid, the fixed size of the sound list is used.
void SoundSelect::updateDims(const std::optional<math::Vector2D>& grid) {
    subContainer->set_x(PADDING);
    subContainer->set_y(PADDING);
    if (!grid) {
        subContainer->setSize(330, LEAF_PANE_HEIGHT);
    } else {
        subContainer->setSize(grid->x * (BTN_WIDTH + MARGIN) + MARGIN, grid->y * (BTN_HEIGHT + MARGIN) + MARGIN);
    }
    container->setSize(subContainer->get_width(), subContainer->get_height() + 55);
    setSize(container->get_width() + 16 + 2, container->get_height() + 20 + 16 + 2);
    draw();
    set_x((BuilderState::WIDTH - get_width()) * 0.5);
    set_y((BuilderState::HEIGHT - get_height()) * 0.5 - 50);
}

// Slides the strip of pages sideways behind the panel. Asking for page -1 gives 0, and asking for
// page 5 of 2 gives 1, so the page buttons can pass _page plus or minus one unchecked. Call it
// after populate and updateDims, because it reads totalPages, pages and the panel's width.
int32_t SoundSelect::set_page(int32_t p) {
    LOG("SET PAGE:", p);
    if (p < 0) {
        LOG("PAGE IS BELOW 0 (", p, "), set = 0");
        p = 0;
    } else if (p >= totalPages) {
        LOG("PAGE IS ABOVE MAX (", p, "), set = ", totalPages - 1);
        p = totalPages - 1;
    }
    if (prev) prev->set_enabled(p > 0);
    if (next) next->set_enabled(p < totalPages - 1);
    _page = p;
    int32_t w = static_cast<int32_t>(subContainer->get_width());
    tween::TweenOptions options;
    options.ease = tween::Ease::QuadOut;
    // Each page moves the strip by the panel's width less 3: with a panel 628 wide, page 0 rests
    // at x = 4 and page 1 at 4 - 625 = -621.
    tween::DisplayTween::to(pages, "x", MARGIN + p * (3 - w), 0.5, options);
    LOG("OFFSET _page:", _page, " ", subContainer->get_width(), " ", pages->get_x());
    return p;
}

std::shared_ptr<IconButton> SoundSelect::buttonOf(display::Event& event) {
    if (auto b = std::dynamic_pointer_cast<IconButton>(event.get_target())) return b;
    if (auto t = std::dynamic_pointer_cast<display::DisplayObject>(event.get_target()))
        if (auto b = std::dynamic_pointer_cast<IconButton>(t->get_parent())) return b;
    // The last resort, for a click on something nested deeper than a direct child of the button.
    // The result can be null, so callers must check it.
    return std::dynamic_pointer_cast<IconButton>(event.get_currentTarget());
}

void SoundSelect::select(display::Event& event) {
    auto me = selfAs<SoundSelect>();
    auto button = buttonOf(event);
    std::string name = button ? button->get_name() : std::string();
    auto found = selectedLevel.end();
    for (auto it = selectedLevel.begin(); it != selectedLevel.end(); ++it) {
        LOG("check:", it->first);
        if (it->first == name) {
            LOG("FOUND:", it->first);
            found = it;
            break;
        }
    }
    if (found == selectedLevel.end()) {
        LOG("failed to find:", name);
        return;
    }
    // Key and entries are copied out because found points into selectedLevel, which is replaced
    // below.
    std::string key = found->first;
    Json entries = found->second;
    levelStack.push_back(selectedLevel);
    // Pushed together with the level, so both stacks keep the same depth, and before populate,
    // which would otherwise take the folder for the top level and add an upload button.
    crumbs.push_back(key);
    selectedLevel = nextLevel(entries);
    auto grid = populate(selectedLevel, key);
    updateDims(grid);
    up->set_enabled(true);
    set_page(0);
}

// Does nothing at the top level. The crumb is popped before populate for the same reason that
// select pushes it first. An empty level name is enough here, since select is reached from folder
// buttons, whose captions do not use it.
void SoundSelect::upLevel(display::Event*) {
    if (levelStack.empty()) return;
    selectedLevel = levelStack.back();
    levelStack.pop_back();
    if (!crumbs.empty()) crumbs.pop_back();
    // The top level is read afresh: uploads and deletions since it was shown count.
    if (levelStack.empty() && soundList) selectedLevel = nextLevel(soundList->soundsJson);
    auto grid = populate(selectedLevel, "");
    updateDims(grid);
    up->set_enabled(!levelStack.empty());
    if (auto lib = soundLibrary()) lib->stopPreview();
    set_page(0);
}

// Picks a sound of the game's own library. The event carries the caption as the sound's name and
// the button's name as its address, while previewUpload sends the full upload name in both places.
void SoundSelect::preview(display::Event& event) {
    auto me = selfAs<SoundSelect>();
    auto button = buttonOf(event);
    if (!button) return;
    selectedSound = button->get_name();
    selectIndicator->set_text(button->get_label());
    LOG("preview:", selectedSound);
    if (auto lib = soundLibrary()) lib->preview(selectedSound, assets::SoundType::S3);
    events::SoundSelectEvent picked(selectIndicator->get_text(), selectedSound);
    dispatchEvent(picked);
}

void SoundSelect::previewUpload(display::Event& event) {
    auto me = selfAs<SoundSelect>();
    auto button = buttonOf(event);
    if (!button) return;
    if (!assets::SoundList::validUploadName(button->get_name())) return;
    selectedSound = button->get_name();
    selectIndicator->set_text(button->get_label());
    LOG("preview upload:", selectedSound);
    if (auto lib = soundLibrary()) lib->preview(selectedSound, assets::SoundType::Upload);
    events::SoundSelectEvent picked(selectedSound, selectedSound);
    dispatchEvent(picked);
}

// Closes what lies outside the window too: the dimmed background is a child of the overlay, not of
// the picker, and the confirmation and file chooser are separate windows. Holding me keeps the
// picker alive until PopUp::close has returned, even if that drops the last other reference.
void SoundSelect::close(display::Event* event) {
    auto me = selfAs<SoundSelect>();
    if (modalBg) {
        if (auto parent = modalBg->get_parent()) parent->removeChild(modalBg);
        modalBg = nullptr;
    }
    if (auto lib = soundLibrary()) lib->stopPreview();
    if (confirmPop) confirmPop->close();
    // A file chosen for a picker that is gone would be uploaded for nobody.
    if (_browsing) platform::FileChooser::current().cancel();
    PopUp::close(event);
}

// Cuts at the first dot after the last slash, so "music/day.v2.mp3" gives "day". A name without a
// dot is returned whole.
std::string SoundSelect::filenameFromPath(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    return file.substr(0, file.find('.'));
}

// The sound node reads names by the same rule, so both live with it.
std::string SoundSelect::stripUserPrefix(const std::string& name) {
    return logic::components::SoundEffect::stripUserPrefix(name);
}

std::optional<std::string> SoundSelect::getUserPrefix(const std::string& name) {
    return logic::components::SoundEffect::getUserPrefix(name);
}

// --- uploads and deletion ---

void SoundSelect::enableUploadButton() {
    if (uploadBtn) uploadBtn->set_enabled(true);
}

void SoundSelect::onBrowse(display::Event*) {
    if (uploadBtn) uploadBtn->set_enabled(false);
    std::weak_ptr<SoundSelect> weak = selfAs<SoundSelect>();
    // Set before choose, so that an answer given inside the call clears it and it does not stay
    // true afterwards.
    _browsing = true;
    platform::FileChooser::current().choose(
        {BROWSE_TITLE, "Sound files", {SOUND_TYPES.begin(), SOUND_TYPES.end()}, true},
        [weak](std::optional<std::string> path) {
            auto me = weak.lock();
            if (!me) return;
            me->_browsing = false;
            if (!path) {
                LOG("No sound file chosen");
                me->enableUploadButton();
                return;
            }
            me->onFileSelected(*path);
        });
}

// Takes a sound as Base64 text with its name and joins the file route at upload. If either part is
// missing or the text does not decode, nothing is sent and the upload button is enabled again.
void SoundSelect::onSoundSelectedHtml(const std::optional<std::string>& data, const std::optional<std::string>& name) {
    if (!data || !name) {
        LOG("ERROR: no sound returned from select window");
        if (!uploadBtn) LOG("ERROR: unable to re-enable upload button");
        else enableUploadButton();
        return;
    }
    auto bytes = util::base64Decode(*data);
    if (!bytes) {
        LOG("ERROR: sound data is not Base64");
        enableUploadButton();
        return;
    }
    LOG("onFileSelectedHtml:", bytes->size(), " bytes. name:", *name);
    upload(*name, std::move(*bytes));
}

void SoundSelect::onFileSelected(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The back end judges the kind of file; here only a file that cannot be read whole into memory is refused.
    std::string refusal;
    struct stat info {};
    // The size is meaningful only once stat has succeeded, and only for a regular file; folders,
    // pipes and devices are turned away before it is looked at.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) refusal = name + CANNOT_READ_TEXT;
    else if (size_t(info.st_size) > MAX_UPLOAD_BYTES) refusal = name + TOO_LARGE_TEXT;
    std::vector<uint8_t> bytes;
    if (refusal.empty()) {
        bytes.resize(size_t(info.st_size));
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        // Catches a file that could not be opened, and one that became shorter after stat measured
        // it. An empty file passes, because reading 0 bytes succeeds, and is uploaded as it is.
        if (!in || in.gcount() != std::streamsize(bytes.size())) refusal = name + CANNOT_READ_TEXT;
    }
    if (!refusal.empty()) {
        LOG("ERROR: file not uploaded: ", path);
        ConnectionAlert::create(refusal, REFUSED_TITLE, REFUSED_ADVICE);
        enableUploadButton();
        return;
    }
    upload(name, std::move(bytes));
}

// Success and failure share one handler, so either answer enables the upload button again. The
// listeners are added before invoke because an answer can arrive inside that call.
void SoundSelect::upload(const std::string& name, std::vector<uint8_t> bytes) {
    auto me = selfAs<SoundSelect>();
    uploadClient = server::RESTClient::create("asset_sound");
    uploadClient->addEventListener(server::RESTClientEvent::FAILURE, me, &SoundSelect::saveHandler, false, 0, true);
    uploadClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &SoundSelect::saveHandler, false, 0, true);
    uploadClient->invoke(server::requests::assetSoundUpload(name, std::move(bytes)));
}

void SoundSelect::saveHandler(server::RESTClientEvent& event) {
    auto me = selfAs<SoundSelect>();
    LOG("Upload complete!");
    const auto& r = event.response;
    // The tests run in this order because [] on a const JSON object is undefined for a missing
    // key. A success without a text "url" is handled like a failure.
    if (event.get_type() == server::RESTClientEvent::SUCCESS && r.is_object() && r.contains("url") &&
        r["url"].is_string()) {
        std::string url = r["url"].get<std::string>();
        LOG("File uploaded:", url);
        acceptUpload(url);
    } else {
        LOG("Upload failed");
    }
    enableUploadButton();
}

// Treats a finished upload as a pick: it is selected, previewed, listed and dispatched. The
// indicator may not exist yet if buildUI has not run. Adding to soundList does not change the
// level on show; the top level is read again when upLevel returns to it.
void SoundSelect::acceptUpload(const std::string& url) {
    auto me = selfAs<SoundSelect>();
    if (!assets::SoundList::validUploadName(url)) {
        enableUploadButton();
        return;
    }
    selectedSound = url;
    if (selectIndicator) selectIndicator->set_text(stripUserPrefix(url));
    LOG("preview upload:", url);
    if (auto lib = soundLibrary()) lib->preview(url, assets::SoundType::Upload);
    if (soundList) soundList->addUploaded(url);
    events::SoundSelectEvent picked(url, url);
    dispatchEvent(picked);
    enableUploadButton();
}

void SoundSelect::onUploadDone(display::Event*) { enableUploadButton(); }

// For a sound that has already been uploaded, so only its name arrives and no request is sent.
void SoundSelect::onSoundUploadedHtml(const std::optional<std::string>& url) {
    if (!url) {
        LOG("ERROR: no sound returned from HTML");
        if (!uploadBtn) {
            LOG("ERROR: unable to re-enable upload button");
            return;
        }
        LOG("reenable the upload button");
        enableUploadButton();
        return;
    }
    LOG("onSoundUploadedHtml - url:", *url);
    acceptUpload(*url);
}

// Prefers the button to the icon inside it that may have been hit, since the button is what
// carries the sound's name.
void SoundSelect::deleteHandler(display::Event& event) {
    auto target = std::dynamic_pointer_cast<display::DisplayObject>(event.get_target());
    if (auto b = buttonOf(event)) target = b;
    if (target) confirmDelete(target);
}

// Any earlier question is closed first, so one confirmation is open at a time. Picker and button
// are held weakly: if the row is gone by the time the user confirms, nothing is deleted.
void SoundSelect::confirmDelete(const std::shared_ptr<display::DisplayObject>& button) {
    auto me = selfAs<SoundSelect>();
    if (confirmPop) confirmPop->close();
    confirmPop = ConfirmWindow::create(MainState::overlay, 0, 0);
    std::weak_ptr<SoundSelect> weak = me;
    std::weak_ptr<display::DisplayObject> weakButton = button;
    // On confirmation the sound leaves the list before the request goes out. A failure can be
    // answered inside that call and puts the name back, and removing it afterwards would undo
    // that. The row is then taken out and the scroll height drops by 32, for example from 640 to
    // 608.
    confirmPop->addEventListener(ConfirmWindow::CONFIRM,
                                 display::Listener(me, "confirmDelete", [weak, weakButton](display::Event&) {
                                     auto p = weak.lock();
                                     auto b = weakButton.lock();
                                     if (!p || !b) return;
                                     std::string name = b->get_name();
                                     if (soundList) soundList->deleteUploaded(name);
                                     p->deleteUploadedSound(stripUserPrefix(name), name);
                                     auto line = b->get_parent();
                                     if (line && line->get_parent()) {
                                         line->get_parent()->removeChild(line);
                                         if (p->scrollPane) {
                                             p->scrollPane->contentHeight -= LEAF_BTN_HEIGHT;
                                             p->scrollPane->invalidate();
                                         }
                                     }
                                 }),
                                 false, 0, true);
    confirmPop->set_targetObject(button);
}

// With an empty listedName nothing is remembered, and a failure then only shows the alert.
// delClient holds just the newest request; an older one is still matched to its own sound through
// _deleting.
void SoundSelect::deleteUploadedSound(const std::string& name, const std::string& listedName) {
    auto me = selfAs<SoundSelect>();
    LOG("Delete sound:", name);
    delClient = server::RESTClient::create("asset_sound");
    delClient->verbose = true;
    delClient->addEventListener(server::RESTClientEvent::SUCCESS, me, &SoundSelect::handleSoundDeleteOk);
    delClient->addEventListener(server::RESTClientEvent::FAILURE, me, &SoundSelect::handleSoundDeleteFail);
    // Before the request: a packaged answer arrives inside invoke.
    if (!listedName.empty()) _deleting[delClient.get()] = listedName;
    delClient->invoke(server::requests::assetSoundDelete(name));
}

void SoundSelect::handleSoundDeleteOk(server::RESTClientEvent& event) {
    LOG("Sound deleted successfully");
    finishDelete(event, true);
}

void SoundSelect::handleSoundDeleteFail(server::RESTClientEvent& event) {
    LOG("Error: Sound delete Failure!");
    finishDelete(event, false);
}

// The client is taken from the event and not from delClient, which may already belong to a later
// deletion.
void SoundSelect::finishDelete(server::RESTClientEvent& event, bool deleted) {
    auto me = selfAs<SoundSelect>();
    auto client = std::dynamic_pointer_cast<server::RESTClient>(event.get_currentTarget());
    if (!client) return;
    client->removeEventListener(server::RESTClientEvent::SUCCESS, me, &SoundSelect::handleSoundDeleteOk);
    client->removeEventListener(server::RESTClientEvent::FAILURE, me, &SoundSelect::handleSoundDeleteFail);
    std::string name;
    // Erased on success as well as on failure: the key is a bare address, and a later client could
    // be given the same one and inherit the wrong name.
    if (auto waiting = _deleting.find(client.get()); waiting != _deleting.end()) {
        name = waiting->second;
        _deleting.erase(waiting);
    }
    // Nothing is left to do on success, because the list and the row were updated when the user
    // confirmed.
    if (deleted) return;
    // The back end still has it: list it again and say so, rather than pretend it is gone.
    if (!name.empty() && soundList) soundList->addUploaded(name);
    ConnectionAlert::create("Unable to delete sound!");
}

}  // namespace ui
