/*
 * Builds the window, asks the back end for one release record at a time and turns it into labels,
 * body text and button states. create lays out the controls and calls fetchNotes, whose answer
 * arrives in handleNotes or notesFailed. The record's "next" and "prev" numbers feed the paging
 * buttons, which go through fetchNotes again. `fetching` admits one request at a time, and both
 * answers clear it. create locks the grid and sets `open`; close undoes both.
 */
#include "ui/front/ReleaseNotes.h"

#include <algorithm>
#include <cmath>

#include "appstate/BuilderState.h"
#include "appstate/Grid.h"
#include "appstate/MainState.h"
#include "display/Event.h"
#include "display/Lib.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "model/User.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "ui/CustomButton.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/HBox.h"
#include "widgets/Label.h"
#include "widgets/Style.h"
#include "widgets/Text.h"
#include "widgets/VBox.h"

namespace ui {

namespace {
constexpr uint32_t NOTES_GREY = 0x999999;

// Strings are taken out directly because dump would keep their quotes. Booleans, null, lists and
// objects do go through dump, so null shows as "null".
std::string notesMemberText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return util::str(value.get<double>());
    return value.dump();
}
}  // namespace

bool ReleaseNotes::open = false;
// Stays true after the window closes; resetStatics clears it.
bool ReleaseNotes::shown = false;

void ReleaseNotes::resetStatics() {
    open = false;
    shown = false;
}

ReleaseNotes::ReleaseNotes() : PopUp("", SIZE, SIZE, false) {}

std::shared_ptr<ReleaseNotes> ReleaseNotes::create() {
    std::shared_ptr<ReleaseNotes> notes(new ReleaseNotes());
    notes->nextVersion = notes->prevVersion = 0;
    notes->fetching = false;
    open = true;
    shown = true;
    // Stage sizes are divided by the density to get the units the window is placed in; a density
    // below 1 counts as 1. On a 1280 x 800 stage at density 1 the window lands at x = 390, y = 150
    // - 48 = 102.
    double k = BuilderState::screenDensity > 1 ? BuilderState::screenDensity : 1;
    auto stage = appStage();
    double sw = stage ? stage->get_stageWidth() : BuilderState::WIDTH * k;
    double sh = stage ? stage->get_stageHeight() : BuilderState::HEIGHT * k;
    double x = std::trunc((sw / k - SIZE) * 0.5);
    double y = std::trunc((sh / k - SIZE) * 0.5) - 48;
    notes->build(MainState::overlay, x, y, -1);
    notes->set_width(SIZE);
    notes->set_height(SIZE);
    LOG("release notes - x:", x, " sw:", sw, " density:", k, " w:", SIZE);
    // On a stage too small for the window (the 768 x 320 player window) "OK"
    // would lie off the stage and the grid stay locked: shrink it to fit.
    double W = sw / k, H = sh / k;
    if (y < 0 || y + SIZE > H || x < 0 || x + SIZE > W) {
        // The scale never exceeds 1. At 768 x 320 it is 320 / 500 = 0.64, giving x = 224 and y =
        // 0; at 1000 x 540 it stays 1 and the window just moves from y = -28 to y = 20.
        double fit = std::min(1.0, std::min(W, H) / SIZE);
        notes->set_scaleX(fit);
        notes->set_scaleY(fit);
        notes->set_x(std::trunc((W - SIZE * fit) * 0.5));
        notes->set_y(std::max(0.0, std::trunc((H - SIZE * fit) * 0.5)));
    }
    notes->layOut();
    if (BuilderState::grid) BuilderState::grid->set_enabled(false);
    // Comes after layOut because the answer handlers write to the controls made there.
    notes->fetchNotes(BUILD);
    return notes;
}

void ReleaseNotes::layOut() {
    auto self = selfAs<ReleaseNotes>();
    // The button handlers hold the window weakly: it owns the buttons, so a strong pointer in a
    // handler would form a cycle and keep the window alive.
    std::weak_ptr<ReleaseNotes> weak = self;
    auto on = [weak](void (ReleaseNotes::*method)(display::Event*)) {
        return [weak, method](display::Event& e) {
            if (auto me = weak.lock()) (me.get()->*method)(&e);
        };
    };
    auto box = widgets::VBox::create(self, 16, 16);
    box->set_spacing(10);
    auto title = widgets::Label::create(box, 0, 0, "Vantrel has been updated!");
    title->setSize(300, 32);
    title->set_scaleX(1.4);
    title->set_scaleY(1.4);

    auto row = widgets::HBox::create(box);
    date = widgets::Label::create(row, 0, 0, "");
    date->get_textField()->set_textColor(NOTES_GREY);
    date->set_width(60);
    versionLabel = widgets::Label::create(row, 50, 0, "");
    versionLabel->get_textField()->set_textColor(NOTES_GREY);

    linkBtn = CustomButton::create(box, 0, 0, "More Information", on(&ReleaseNotes::onInfoButton), 128, 32);
    textArea = widgets::Text::create(box, 0, 0, "");
    textArea->setSize(460, 310);
    textArea->set_html(true);
    textArea->set_editable(false);

    auto buttons = widgets::HBox::create(box);
    okBtn = CustomButton::create(buttons, 0, 0, "OK", on(&ReleaseNotes::onOK), 153, 32);
    prevBtn = CustomButton::create(buttons, 0, 0, "< Previous Release", on(&ReleaseNotes::onPrev), 153, 32,
                                   widgets::Style::darkSlices);
    nextBtn = CustomButton::create(buttons, 0, 0, "Next Release >", on(&ReleaseNotes::onNext), 153, 32,
                                   widgets::Style::darkSlices);
    for (const auto& b : {prevBtn, nextBtn}) b->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
}

// Silences the latest client, so it must run before `client` is replaced. `fetching` is left as it
// is.
void ReleaseNotes::detachClient() {
    if (!client) return;
    auto self = selfAs<ReleaseNotes>();
    client->removeEventListener(server::RESTClientEvent::SUCCESS, self, &ReleaseNotes::handleNotes);
    client->removeEventListener(server::RESTClientEvent::FAILURE, self, &ReleaseNotes::notesFailed);
}

void ReleaseNotes::fetchNotes(int32_t version) {
    if (fetching) {
        LOG("Already fetching release notes, please wait..");
        return;
    }
    fetching = true;
    auto self = selfAs<ReleaseNotes>();
    detachClient();
    auto request = server::requests::releaseNotes(std::to_string(version));
    client = server::RESTClient::create(request);
    client->verbose = true;
    client->addEventListener(server::RESTClientEvent::SUCCESS, self, &ReleaseNotes::handleNotes, false, 0, true);
    client->addEventListener(server::RESTClientEvent::FAILURE, self, &ReleaseNotes::notesFailed, false, 0, true);
    // The local pointer keeps this client alive until invoke returns, even if a listener replaces
    // `client` meanwhile.
    auto sending = client;
    sending->invoke(request);
}

// Both banners are written even when their lists are empty; a missing or wrongly typed member adds
// nothing. A record with just updates ["Faster"] gives the updates banner, "* Faster", then the
// bug-fix banner.
std::string ReleaseNotes::bodyText(const nlohmann::ordered_json& record) {
    std::string body;
    if (record.contains("notes") && record["notes"].is_string() && !record["notes"].get<std::string>().empty())
        body += record["notes"].get<std::string>() + "\n\n";
    auto bullets = [&](const char* key) {
        if (!record.contains(key) || !record[key].is_array()) return;
        for (const auto& entry : record[key]) body += "* " + notesMemberText(entry) + "\n\n";
    };
    body += "====== UPDATES ======\n\n";
    bullets("updates");
    body += "\n====== BUG FIXES ======\n\n";
    bullets("bugfixes");
    return body;
}

// Fills the window from one record. An answer that is not an object changes the body text alone,
// so the labels, link and paging numbers of the previous release stay.
void ReleaseNotes::handleNotes(server::RESTClientEvent& event) {
    auto keep = selfAs<ReleaseNotes>();
    fetching = false;
    const auto& record = event.response;
    // An empty record is still a record: it shows both banners with nothing under them.
    if (!record.is_object()) {
        LOG("Error fetching response!");
        textArea->set_text("Error fetching release notes!");
        return;
    }
    LOG("release notes OK!");
    bool hasLink = record.contains("link") && !record["link"].is_null();
    // A missing or null link clears infoLink, so onInfoButton cannot open the page of an earlier
    // release.
    infoLink = hasLink ? std::optional<std::string>(notesMemberText(record["link"])) : std::nullopt;
    linkBtn->set_enabled(hasLink);
    date->set_text(record.contains("date") ? notesMemberText(record["date"]) : std::string());
    // 60 pixels held a date in the face the window was drawn for; ours needs more.
    date->draw();
    // Adds 4 and rounds up: a text 71.3 wide gives 76, while short dates keep 60.
    date->set_width(std::max(60.0, std::ceil(date->get_textField()->get_textWidth() + 4)));
    versionLabel->set_text("version 0.1." + (record.contains("version") ? notesMemberText(record["version"])
                                                                         : std::string("null")));
    // A missing or non-numeric version becomes 0 and disables its button; onNext and onPrev also
    // refuse 0, so a direct call fetches nothing either.
    auto versionOf = [&](const char* key, int32_t& field, CustomButton& button) {
        bool present = record.contains(key) && record[key].is_number();
        field = present ? util::toInt32Checked(record[key].get<double>()) : 0;
        button.set_enabled(present);
    };
    versionOf("next", nextVersion, *nextBtn);
    versionOf("prev", prevVersion, *prevBtn);
    textArea->set_text(bodyText(record));
}

void ReleaseNotes::notesFailed(server::RESTClientEvent&) {
    auto keep = selfAs<ReleaseNotes>();
    fetching = false;
    LOG("Error - annot fetch release notes");
    textArea->set_text("Error fetching release notes, sorry :(");
}

void ReleaseNotes::onNext(display::Event*) {
    LOG("Fetch next release notes:", nextVersion);
    if (nextVersion > 0)
        fetchNotes(nextVersion);
    else
        LOG("No next version");
}

void ReleaseNotes::onPrev(display::Event*) {
    LOG("Fetch prev release notes:", prevVersion);
    if (prevVersion > 0)
        fetchNotes(prevVersion);
    else
        LOG("No prev version");
}

void ReleaseNotes::onInfoButton(display::Event*) {
    LOG("Fetch more info...");
    // Only http(s) addresses reach the desktop's opener.
    if (infoLink) display::Lib::navigateToURL(*infoLink, "_blank");
}

// Closes without waiting for an answer: the request gets no listener, and the user model is given
// BUILD at once.
void ReleaseNotes::onOK(display::Event*) {
    auto keep = selfAs<ReleaseNotes>();
    auto ack = server::RESTClient::create(server::requests::usersUpdateLatestVersion(BUILD));
    ack->invoke(server::requests::usersUpdateLatestVersion(BUILD));
    model::User::last_client_version = BUILD;
    close();
}

// Listeners go first so that a late answer cannot write into a closed window. Without a parent
// PopUp::close is skipped, but the grid is unlocked and `open` cleared all the same.
void ReleaseNotes::close(display::Event*) {
    auto keep = selfAs<ReleaseNotes>();
    detachClient();
    if (get_parent()) PopUp::close();
    if (BuilderState::grid) BuilderState::grid->set_enabled(true);
    open = false;
}

}  // namespace ui
