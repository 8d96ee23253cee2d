#pragma once
// The editor's "has been updated" window: a 500 x 500 pop-up on the overlay
// that shows the release notes of this client build, fetched from the back
// end, pages to earlier and later releases, opens a release's "More
// Information" page and acknowledges the notes with "OK" (which tells the back
// end the user has seen this build). While it is open the editor grid is
// disabled. `open` is set from construction until close; `shown` once per run.
//
// One notes request runs at a time; a press while one runs only logs. The body
// is back-end text shown through the kit's HTML subset (links open nothing),
// and "More Information" opens http(s) addresses only, through the desktop's
// opener (never a shell).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/PopUp.h"

namespace server {
class RESTClient;
class RESTClientEvent;
}  // namespace server
namespace widgets {
class Label;
class Text;
}  // namespace widgets

namespace ui {

class CustomButton;

class ReleaseNotes : public PopUp {
public:
    // The client build whose notes open the window, and that "OK" acknowledges.
    static constexpr int32_t BUILD = 3144;
    static constexpr int32_t SIZE = 500;

    // Builds the window on the overlay, disables the grid and fetches the notes of BUILD.
    static std::shared_ptr<ReleaseNotes> create();

    std::shared_ptr<widgets::Text> textArea;
    std::shared_ptr<widgets::Label> date;
    std::shared_ptr<widgets::Label> versionLabel;
    std::optional<std::string> infoLink;
    std::shared_ptr<CustomButton> linkBtn;
    int32_t nextVersion = 0;
    int32_t prevVersion = 0;
    bool fetching = false;
    std::shared_ptr<CustomButton> nextBtn;
    std::shared_ptr<CustomButton> prevBtn;
    std::shared_ptr<CustomButton> okBtn;
    // The client of the latest notes request.
    std::shared_ptr<server::RESTClient> client;

    static bool open;
    static bool shown;

    void fetchNotes(int32_t version);
    void handleNotes(server::RESTClientEvent& event);
    void notesFailed(server::RESTClientEvent& event);
    void onNext(display::Event* event = nullptr);
    void onPrev(display::Event* event = nullptr);
    void onInfoButton(display::Event* event = nullptr);
    void onOK(display::Event* event = nullptr);
    // Removes the window, enables the grid again, clears `open`.
    void close(display::Event* event = nullptr) override;

    // The body text of a release-notes record: notes, then the updates and bug-fix lists.
    static std::string bodyText(const nlohmann::ordered_json& record);

    // `open` and `shown` back to false (between tests).
    static void resetStatics();

    std::string className() const override { return "ReleaseNotes"; }

private:
    ReleaseNotes();
    void layOut();
    void detachClient();
};

}  // namespace ui
