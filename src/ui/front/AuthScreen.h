#pragma once
// The sign-in screen the home screen shows while the program holds no valid
// authentication token: a sign-in form and a registration form on the same
// spot, one shown at a time, each with a link to the other. A successful
// sign-in keeps the user id (model::User::id) and the token (the world's user
// record) for the run and dispatches "login" (an events::BuilderEvent, no data)
// once. A registration that succeeds signs in with the same address and
// password.
//
// Credentials are sent only where they cannot be read on the way: to an https
// services address, or to one on this machine (loopback). Anything else is
// refused like a failed request, before a byte leaves. The password is kept
// nowhere and no reply carrying the token is logged.
//
// Every request replaces `client`, but each keeps its own listeners until it
// answers: a sign-in still out when the registration is sent reports to the
// sign-in form. Each result handler detaches from the client that answered,
// so a finished request reports nothing more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "display/Sprite.h"

namespace display {
class DisplayObject;
class Event;
}  // namespace display
namespace server {
class RESTClient;
class RESTClientEvent;
struct Request;
}  // namespace server
namespace widgets {
class InputText;
class Label;
class PushButton;
}  // namespace widgets

class AuthScreen : public display::Sprite {
public:
    static constexpr const char* LOGIN = "login";
    // The text colour of the two error labels.
    static constexpr uint32_t ERROR_COLOR = 0xCC745A;

    static std::shared_ptr<AuthScreen> create();

    std::shared_ptr<display::Sprite> loginForm;
    std::shared_ptr<display::Sprite> regForm;

    std::shared_ptr<widgets::InputText> loginEmail;
    std::shared_ptr<widgets::InputText> loginPass;
    std::shared_ptr<widgets::PushButton> loginSubmit;
    std::shared_ptr<widgets::Label> loginError;
    std::shared_ptr<widgets::Label> switchToReg;

    std::shared_ptr<widgets::InputText> regUser;
    std::shared_ptr<widgets::InputText> regEmail;
    std::shared_ptr<widgets::InputText> regPass;
    std::shared_ptr<widgets::InputText> regConfirm;
    std::shared_ptr<widgets::PushButton> regSubmit;
    std::shared_ptr<widgets::Label> regError;
    std::shared_ptr<widgets::Label> switchToLogin;

    // The client of the latest request.
    std::shared_ptr<server::RESTClient> client;

    // Centres the screen (its scale included) on the target; nothing without one.
    void updateLayout(const std::shared_ptr<display::DisplayObject>& target);

    void showReg(display::Event* event = nullptr);
    void showLogin(display::Event* event = nullptr);
    // Empties the field when it still shows its placeholder; masks it when asked.
    void blankText(widgets::InputText& field, const std::string& placeholder, bool mask = false);
    void blankUser(display::Event& event);
    void blankEmail(display::Event& event);
    void blankPass(display::Event& event);
    void blankConfirm(display::Event& event);
    void login(display::Event* event = nullptr);
    void registerUser(display::Event* event = nullptr);
    void loginOK(server::RESTClientEvent& event);
    void loginFail(server::RESTClientEvent& event);
    void regOK(server::RESTClientEvent& event);
    void regFail(server::RESTClientEvent& event);

    // Whether credentials may go to this services address: https, or plain
    // http to this machine (127.0.0.1, localhost, [::1]).
    static bool safeForCredentials(const std::string& servicesURL);
    // The user id of a sign-in or registration reply ("user"."id"), when it carries one.
    static std::optional<int32_t> replyUserId(const nlohmann::ordered_json& reply);
    // What a refused registration shows: the last field of the reply's "errors"
    // with its first message, else "Register attempt failed.".
    static std::string registrationMessage(const nlohmann::ordered_json& failure);

    std::string className() const override { return "AuthScreen"; }

    AuthScreen();

private:
    void build();
    // Drops the listeners of this screen's handlers from the client that sent
    // the event (none for a request refused before sending).
    void detachClient(const server::RESTClientEvent& event);
    using Handler = void (AuthScreen::*)(server::RESTClientEvent&);
    // Sends a sign-in or registration with its result handlers, or refuses it
    // (to onFail, before sending) when the services address is not safe for credentials.
    void send(const server::Request& request, Handler onOK, Handler onFail);
    // Set while the sign-in that follows a registration runs: its failure
    // brings the sign-in form, with its message, into view.
    bool _signInAfterRegister = false;
};
