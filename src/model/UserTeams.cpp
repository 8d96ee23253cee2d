// The user's developer teams. The request goes through the back-end client,
// which sits above the model library, so this part of the user record is
// built with the program's shell (its one caller).

#include "model/User.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "util/Log.h"

namespace model {

void User::loadTeams(std::function<void()> callback) {
    LOG("load dev teams for user:", id);
    teamCallback = std::move(callback);
    auto client = server::RESTClient::create("dev_teams");
    client->verbose = true;
    auto handler = [](display::Event& e) {
        if (auto* rest = dynamic_cast<server::RESTClientEvent*>(&e)) onTeamResponse(*rest);
    };
    client->addEventListener(server::RESTClientEvent::SUCCESS, display::Listener(client, "teams", handler));
    client->addEventListener(server::RESTClientEvent::FAILURE, display::Listener(client, "teams", handler));
    client->invoke("mine", nullptr);
}

void User::onTeamResponse(const server::RESTClientEvent& event) {
    if (event.response.is_null()) return;
    const auto& r = event.response;
    teams = r.is_object() && r.contains("teams") && r["teams"].is_array() ? r["teams"] : nlohmann::ordered_json();
    LOG("dev teams loaded:", teams.dump());
    if (teamCallback) teamCallback();
}

}  // namespace model
