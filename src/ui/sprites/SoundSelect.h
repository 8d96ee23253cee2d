#pragma once
// The sound picker: a modal pop-up "Sounds" over a dimmed stage in which the
// user browses the game's sound tree (folders of sounds, plus the folder of
// the user's uploaded sounds) page by page and picks a sound by clicking it.
// A click previews the sound and dispatches "SoundSelected" (soundName, soundURL)
// at once; "OK" only closes. The top level also holds the upload button, which
// opens the desktop's file chooser on sound files; an uploaded sound is added
// to the shared list, previewed and reported like a pick; an uploaded sound's delete button asks first, then removes it from the
// list and the view and asks the back end to delete it.
//
// The tree is shared by every picker of the run (`soundList`); the first picker
// asks the back end for the uploaded sounds and stays hidden (the stage stays
// dimmed) until that answer. Uploaded sound names come from the back end and
// end up in addresses: a name that is not a plain relative file name is
// refused (logged) wherever it arrives. A failed delete puts its own sound back.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/PopUp.h"

namespace assets {
class SoundList;
}
namespace display {
class Event;
class Sprite;
}  // namespace display
namespace math {
class Vector2D;
}
namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace widgets {
class HBox;
class Label;
class Panel;
class ScrollPane;
class VBox;
}  // namespace widgets

namespace ui {

class ConfirmWindow;
class CustomButton;
class IconButton;

class SoundSelect : public PopUp {
public:
    using Json = nlohmann::ordered_json;
    // Entry name -> the entry's own level (an array), in byte order of the names.
    using LevelMap = std::map<std::string, Json>;

    static constexpr const char* FOLDER_ICON = "folder_blue.png";
    static constexpr const char* SOUND_ICON = "volume.png";
    static constexpr const char* UPLOAD_ICON = "upload_for_cloud.png";
    static constexpr const char* ICON_PATH = "/assets/icons/behaviors/";
    static constexpr const char* TRASH_ICON = "assets/icons/trash.png";
    static constexpr int32_t PADDING = 2;
    static constexpr int32_t BTN_HEIGHT = 60;
    static constexpr int32_t BTN_WIDTH = 100;
    static constexpr int32_t LEAF_BTN_HEIGHT = 32;
    static constexpr int32_t LEAF_BTN_WIDTH = 300;
    static constexpr int32_t LEAF_PANE_HEIGHT = 400;
    static constexpr int32_t MARGIN = 4;
    // Files larger than this are not read for upload: the whole file is held in memory.
    static constexpr size_t MAX_UPLOAD_BYTES = 16u * 1024u * 1024u;
    // The chooser's first filter (the kinds the program plays), by extension. Only
    // a convenience: any file may be chosen, and the back end decides what it accepts.
    static constexpr std::array<const char*, 4> SOUND_TYPES = {"ogg", "mp3", "wav", "flac"};
    static constexpr const char* BROWSE_TITLE = "Choose a sound to upload";
    // The alert for a chosen file that is not uploaded: the file's name, then one of the texts.
    static constexpr const char* REFUSED_TITLE = "Sound not uploaded.";
    static constexpr const char* REFUSED_ADVICE = "Choose a readable file of at most 16 MB.";
    static constexpr const char* TOO_LARGE_TEXT = " is larger than 16 MB.";
    static constexpr const char* CANNOT_READ_TEXT = " cannot be read.";

    static std::shared_ptr<assets::SoundList> soundList;

    static std::shared_ptr<SoundSelect> create(const Parent& parent, int32_t x, int32_t y, int32_t perPage);
    // The Sound Effect panel's picker: on the overlay at (0, 0), 24 cells a
    // page. Listen for "SoundSelected" on the result.
    static std::shared_ptr<SoundSelect> open();

    int32_t totalPages = 0;
    std::shared_ptr<CustomButton> up, prev, OK, next;
    std::shared_ptr<widgets::VBox> container;
    std::shared_ptr<widgets::Panel> subContainer;
    std::shared_ptr<widgets::HBox> pages;
    int32_t perPage = 24;
    std::shared_ptr<widgets::ScrollPane> scrollPane;
    std::vector<LevelMap> levelStack;
    std::vector<std::string> crumbs;
    LevelMap selectedLevel;
    std::string selectedSound;
    std::shared_ptr<widgets::Label> selectIndicator;
    std::shared_ptr<display::Sprite> modalBg;
    std::shared_ptr<IconButton> uploadBtn;
    std::shared_ptr<server::RESTClient> uploadClient;
    std::shared_ptr<IconButton> uploadFolderBtn;
    std::shared_ptr<ConfirmWindow> confirmPop;
    std::shared_ptr<server::RESTClient> delClient;

    int32_t get_page() const { return _page; }
    int32_t set_page(int32_t p);

    void buildUI();
    static LevelMap nextLevel(const Json& level);
    // Columns and rows of a folder level; none for a sound level.
    std::optional<math::Vector2D> populate(const LevelMap& level, const std::string& levelName = "");
    void updateDims(const std::optional<math::Vector2D>& grid);
    void select(display::Event& event);
    void upLevel(display::Event* event = nullptr);
    void preview(display::Event& event);
    void previewUpload(display::Event& event);
    void close(display::Event* event = nullptr) override;
    void onSoundLoad(display::Event& event);
    static std::string filenameFromPath(const std::string& path);
    static std::optional<std::string> getUserPrefix(const std::string& name);
    static std::string stripUserPrefix(const std::string& name);

    // --- uploads and deletion ---
    // Disables the upload button and opens the desktop's file chooser on sound
    // files, with every file a filter away; a chosen file goes to
    // onFileSelected, a cancelled chooser enables the button again.
    void onBrowse(display::Event* event = nullptr);
    void onSoundSelectedHtml(const std::optional<std::string>& data, const std::optional<std::string>& name);
    // A file chosen on this computer: read whole and uploaded, whatever its
    // name or kind. A folder, a file that cannot be read or one larger than
    // MAX_UPLOAD_BYTES is refused with an alert.
    void onFileSelected(const std::string& path);
    void saveHandler(server::RESTClientEvent& event);
    void onUploadDone(display::Event* event = nullptr);
    void onSoundUploadedHtml(const std::optional<std::string>& url);
    void deleteHandler(display::Event& event);
    void confirmDelete(const std::shared_ptr<display::DisplayObject>& button);
    // Asks the back end to delete `name` (without its user prefix); a failure
    // lists `listedName` (the full name, when it came from the list) again.
    void deleteUploadedSound(const std::string& name, const std::string& listedName = "");
    void handleSoundDeleteOk(server::RESTClientEvent& event);
    void handleSoundDeleteFail(server::RESTClientEvent& event);

    std::string className() const override { return "SoundSelect"; }

private:
    SoundSelect();
    void upload(const std::string& name, std::vector<uint8_t> bytes);
    void acceptUpload(const std::string& url);
    void enableUploadButton();
    // The clicked button: the event's target, or its parent (icon, caption).
    static std::shared_ptr<IconButton> buttonOf(display::Event& event);
    std::shared_ptr<IconButton> folderButton(const std::shared_ptr<display::DisplayObjectContainer>& row,
                                             const std::string& icon, const std::string& label);

    // Ends one delete request: its listeners go, and on failure its own sound is listed again.
    void finishDelete(server::RESTClientEvent& event, bool deleted);

    int32_t _page = 0;
    // The file chooser opened by onBrowse has not answered yet.
    bool _browsing = false;
    // Each delete waiting for its answer, by its client: the full name to put
    // back on failure. Deletions overlap, and each answer is its own request's.
    std::map<const server::RESTClient*, std::string> _deleting;
};

}  // namespace ui
