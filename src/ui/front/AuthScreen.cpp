/*
 * Builds the two forms, sends what they hold to the server and turns the answer into an error
 * text, a form change or the LOGIN event. login and registerUser disable their button, build a
 * request and give it to send with a pair of result handlers; send either invokes a new client or
 * calls the failure handler itself. regOK copies the new address and password into the sign-in
 * form and calls login, so a new account goes through loginOK or loginFail as well.
 * _signInAfterRegister carries that fact across the wait for the reply.
 */
#include "ui/front/AuthScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "appstate/Config.h"
#include "display/Event.h"
#include "display/MouseEvent.h"
#include "display/TextField.h"
#include "events/BuilderEvent.h"
#include "game/World.h"
#include "model/User.h"
#include "server/RESTClient.h"
#include "server/RESTClientEvent.h"
#include "server/Requests.h"
#include "util/Log.h"
#include "util/Numbers.h"
#include "widgets/InputText.h"
#include "widgets/Label.h"
#include "widgets/PushButton.h"
#include "widgets/Style.h"
#include "widgets/VBox.h"

namespace {

// The kit's input fields start without a size: one line of the body face, 100 wide.
constexpr double AUTH_FIELD_W = 100;
constexpr double AUTH_FIELD_H = 22;

// The text is real field content, not a separate hint: unless it is replaced, get_text returns it
// and it is sent like typed input. blankText recognises it by comparing strings, so the
// placeholders given in build and in the blank handlers must match.
std::shared_ptr<widgets::InputText> authField(const std::shared_ptr<widgets::VBox>& box, const std::string& text) {
    auto field = widgets::InputText::create(box, 0, 0, text);
    field->setSize(AUTH_FIELD_W, AUTH_FIELD_H);
    return field;
}

// A plain label becomes clickable here, but it does nothing until build adds its CLICK listener.
std::shared_ptr<widgets::Label> authLink(const std::shared_ptr<widgets::VBox>& box, const std::string& text) {
    auto link = widgets::Label::create(box, 0, 0, text);
    link->get_textField()->set_textColor(static_cast<uint32_t>(widgets::Style::HIGHLIGHT1));
    link->set_mouseEnabled(true);
    link->set_buttonMode(true);
    return link;
}

std::shared_ptr<widgets::Label> authError(const std::shared_ptr<widgets::VBox>& box) {
    auto label = widgets::Label::create(box, 0, 0, "");
    label->get_textField()->set_textColor(AuthScreen::ERROR_COLOR);
    return label;
}

}  // namespace

AuthScreen::AuthScreen() = default;

// build must wait until make_shared has finished: it calls shared_from_this, which throws
// std::bad_weak_ptr inside the constructor, while no shared_ptr owns the object yet.
std::shared_ptr<AuthScreen> AuthScreen::create() {
    auto screen = std::make_shared<AuthScreen>();
    screen->build();
    return screen;
}

void AuthScreen::build() {
    auto self = std::static_pointer_cast<AuthScreen>(shared_from_this());
    std::weak_ptr<AuthScreen> weak = self;
    // Wraps a method as a callback that holds the screen weakly. The buttons and links belong to
    // the screen, so a strong capture would form a cycle and keep it alive for good. The methods
    // take a pointer, not a reference, so that login() and showLogin() can also be called from
    // code without an event.
    auto on = [weak](void (AuthScreen::*method)(display::Event*)) {
        return [weak, method](display::Event& e) {
            if (auto me = weak.lock()) (me.get()->*method)(&e);
        };
    };
    regForm = std::make_shared<display::Sprite>();
    loginForm = std::make_shared<display::Sprite>();

    auto loginBox = widgets::VBox::create(loginForm, 0, 0);
    loginError = authError(loginBox);
    loginEmail = authField(loginBox, "email");
    loginPass = authField(loginBox, "password");
    loginPass->set_password(true);
    loginSubmit = widgets::PushButton::create(loginBox, 0, 0, "Log In", on(&AuthScreen::login));
    switchToReg = authLink(loginBox, "Register");
    switchToReg->addEventListener(display::MouseEvent::CLICK, display::Listener(self, "showReg", on(&AuthScreen::showReg)));

    // The address sent last time, never the password.
    auto remembered = model::User::readSetting("email");
    // A stored word "null" counts as no address; the field then keeps its "email" placeholder.
    if (remembered && *remembered != "null") loginEmail->set_text(*remembered);

    auto regBox = widgets::VBox::create(regForm, 0, 0);
    regError = authError(regBox);
    regUser = authField(regBox, "username");
    regEmail = authField(regBox, "email");
    regPass = authField(regBox, "password");
    regConfirm = authField(regBox, "confirm password");
    regSubmit = widgets::PushButton::create(regBox, 0, 0, "Create Account", on(&AuthScreen::registerUser));
    switchToLogin = authLink(regBox, "Log In");
    switchToLogin->addEventListener(display::MouseEvent::CLICK,
                                    display::Listener(self, "showLogin", on(&AuthScreen::showLogin)));
    // Both forms sit at the same spot, so exactly one may be visible. showReg and showLogin set
    // both flags each time to keep it so.
    regForm->set_visible(false);

    regUser->addEventListener(display::MouseEvent::CLICK, self, &AuthScreen::blankUser);
    regEmail->addEventListener(display::MouseEvent::CLICK, self, &AuthScreen::blankEmail);
    regPass->addEventListener(display::MouseEvent::CLICK, self, &AuthScreen::blankPass);
    regConfirm->addEventListener(display::MouseEvent::CLICK, self, &AuthScreen::blankConfirm);

    addChild(loginForm);
    addChild(regForm);
}

// The target's own position is not added, so the result is right only for a target at the origin
// of the same parent. A target 600 wide and a screen 401 wide give 99.5, cut to 99, which keeps
// the screen on whole pixels. A screen larger than the target gets a negative position.
void AuthScreen::updateLayout(const std::shared_ptr<display::DisplayObject>& target) {
    if (!target) return;
    set_x(std::trunc((target->get_width() - get_width()) * 0.5));
    set_y(std::trunc((target->get_height() - get_height()) * 0.5));
}

void AuthScreen::showReg(display::Event*) {
    loginForm->set_visible(false);
    regForm->set_visible(true);
}

void AuthScreen::showLogin(display::Event*) {
    loginForm->set_visible(true);
    regForm->set_visible(false);
}

// Only an exact match is emptied, so a second click leaves typed text alone. The mask is applied
// whether or not the text matched, and nothing here takes it off again.
void AuthScreen::blankText(widgets::InputText& field, const std::string& placeholder, bool mask) {
    if (field.get_text() == placeholder) field.set_text("");
    if (mask) field.set_password(true);
}

void AuthScreen::blankUser(display::Event&) { blankText(*regUser, "username"); }
void AuthScreen::blankEmail(display::Event&) { blankText(*regEmail, "email"); }
void AuthScreen::blankPass(display::Event&) { blankText(*regPass, "password", true); }
void AuthScreen::blankConfirm(display::Event&) { blankText(*regConfirm, "confirm password", true); }

// Takes the id as a number or as text, checking each level first because the const operator[] of
// the JSON library must not be asked for a missing key. Callers can rely on this: a result means
// that reply["user"] exists and is an object.
std::optional<int32_t> AuthScreen::replyUserId(const server::Json& reply) {
    if (!reply.is_object() || !reply.contains("user") || !reply["user"].is_object()) return std::nullopt;
    const auto& user = reply["user"];
    if (!user.contains("id")) return std::nullopt;
    const auto& id = user["id"];
    if (id.is_number()) return util::toInt32Checked(id.get<double>());
    if (id.is_string()) {
        const std::string& text = id.get_ref<const std::string&>();
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // strtod moves end past what it could read. "42" gives 42, and so does "42abc", since
        // trailing characters are not checked; "abc" or an empty text leaves end at the start and
        // yields no id.
        if (end != text.c_str()) return util::toInt32Checked(v);
    }
    return std::nullopt;
}

// Errors of {"email": ["is taken"], "password": ["is too short"]} under "json" give "password is
// too short". The JSON type keeps the reply's own order, which decides the field that wins. A
// field whose value is not a filled array shows its name and a space, and an empty "errors" object
// leaves the default text.
std::string AuthScreen::registrationMessage(const server::Json& failure) {
    std::string message = "Register attempt failed.";
    if (!failure.is_object() || !failure.contains("json") || !failure["json"].is_object()) return message;
    const auto& json = failure["json"];
    if (!json.contains("errors") || !json["errors"].is_object()) return message;
    // Each field overwrites the one before: the last field listed is shown.
    for (const auto& [field, messages] : json["errors"].items()) {
        std::string first;
        if (messages.is_array() && !messages.empty())
            first = messages[0].is_string() ? messages[0].get<std::string>() : messages[0].dump();
        message = field + " " + first;
    }
    return message;
}

// The address is lower-cased first, so the scheme and host match in any case. For plain http the
// host is what stands before the first slash, question mark or hash: "LOCALHOST:3000/api" after
// the scheme becomes "localhost:3000", then "localhost", and passes. The host is compared whole,
// so a longer name that merely begins with "localhost" is refused, as is an empty address.
bool AuthScreen::safeForCredentials(const std::string& servicesURL) {
    std::string url = servicesURL;
    std::transform(url.begin(), url.end(), url.begin(), [](unsigned char c) { return std::tolower(c); });
    if (url.rfind("https://", 0) == 0) return url.size() > 8;
    if (url.rfind("http://", 0) != 0) return false;
    std::string rest = url.substr(7);
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an @ is user information and the real host follows it, so cutting at the first
    // colon would compare the wrong part.
    if (host.find('@') != std::string::npos) return false;
    // The bracketed form contains colons itself and must be handled before the cut at the first
    // colon, which would leave only "[". After its five characters only the end or a port may
    // follow.
    if (host.rfind("[::1]", 0) == 0) return host.size() == 5 || host[5] == ':';
    host = host.substr(0, host.find(':'));
    return host == "127.0.0.1" || host == "localhost";
}

// Works on the event's target rather than on client, which may already belong to a newer request.
// The handlers do not say which request they served, so both pairs are removed.
void AuthScreen::detachClient(const server::RESTClientEvent& event) {
    auto answered = std::dynamic_pointer_cast<server::RESTClient>(event.get_target());
    if (!answered) return;
    auto self = std::static_pointer_cast<AuthScreen>(shared_from_this());
    using server::RESTClientEvent;
    answered->removeEventListener(RESTClientEvent::SUCCESS, self, &AuthScreen::loginOK);
    answered->removeEventListener(RESTClientEvent::FAILURE, self, &AuthScreen::loginFail);
    answered->removeEventListener(RESTClientEvent::SUCCESS, self, &AuthScreen::regOK);
    answered->removeEventListener(RESTClientEvent::FAILURE, self, &AuthScreen::regFail);
}

void AuthScreen::send(const server::Request& request, Handler onOK, Handler onFail) {
    auto self = std::static_pointer_cast<AuthScreen>(shared_from_this());
    // A missing services setting becomes an empty address, which is refused as well.
    if (!safeForCredentials(util::Config::getKey(util::Config::SERVICES).value_or(""))) {
        LOG("ERROR - sign-in refused: the services address is neither https nor on this machine");
        // onFail runs before send returns, so the button the caller has just disabled is enabled
        // again at once. This reply has no "json" member, so regFail shows its default message.
        server::RESTClientEvent refused(server::RESTClientEvent::FAILURE, server::Json{{"msg", "Security Error"}});
        (this->*onFail)(refused);
        return;
    }
    // The previous request, if still out, keeps its listeners and reports to its own form.
    client = server::RESTClient::create(request);
    // The reply carries the token.
    client->verbose = false;
    // Weak: the screen holds the client, the client must not hold the screen.
    client->addEventListener(server::RESTClientEvent::SUCCESS, self, onOK, false, 0, true);
    client->addEventListener(server::RESTClientEvent::FAILURE, self, onFail, false, 0, true);
    // The local reference keeps this client alive through invoke. Should the answer arrive during
    // the call, regOK starts the sign-in, and that replaces client.
    auto sending = client;
    sending->invoke(request);
}

// The button stays disabled until loginFail enables it, which prevents a second request meanwhile;
// loginOK leaves it disabled. The address is stored before the outcome is known, so a failed
// attempt is remembered too.
void AuthScreen::login(display::Event*) {
    loginSubmit->set_enabled(false);
    auto request = server::requests::usersSignIn(loginEmail->get_text(), loginPass->get_text());
    model::User::writeSetting("email", loginEmail->get_text());
    send(request, &AuthScreen::loginOK, &AuthScreen::loginFail);
}

void AuthScreen::loginOK(server::RESTClientEvent& event) {
    // Listeners of LOGIN may drop the last outside reference to the screen; keep holds it until
    // the handler returns.
    auto keep = std::static_pointer_cast<AuthScreen>(shared_from_this());
    auto id = replyUserId(event.response);
    const auto& reply = event.response;
    // The order matters: only a found id proves that reply["user"] can be read.
    if (!id || !reply["user"].contains("authentication_token")) {
        // A reply without the user is no sign-in.
        LOG("ERROR - sign-in reply without the user's id or token");
        loginFail(event);
        return;
    }
    loginError->set_text("");
    LOG("Login OK. user", *id);
    // The id and token are stored before LOGIN is dispatched, so its listeners can already use
    // them.
    model::User::id = *id;
    const auto& token = reply["user"]["authentication_token"];
    auto world = game::World::get_instance();
    if (!world->user) world->user = std::make_shared<model::User>();
    // get returns the bare text, where dump would put quotes around a string; dump serves a token
    // sent as another type, such as a number.
    world->user->authToken = token.is_string() ? token.get<std::string>() : token.dump();
    detachClient(event);
    _signInAfterRegister = false;
    events::BuilderEvent done(LOGIN, std::any());
    dispatchEvent(done);
}

// Serves failed requests, refusals from send and, through loginOK, replies that lack the id or
// token.
void AuthScreen::loginFail(server::RESTClientEvent& event) {
    auto keep = std::static_pointer_cast<AuthScreen>(shared_from_this());
    LOG("Login Failed.");
    loginSubmit->set_enabled(true);
    loginError->set_text("Login attempt failed.");
    detachClient(event);
    // After a registration the registration form is up; the message would go unseen.
    if (_signInAfterRegister) {
        _signInAfterRegister = false;
        showLogin();
    }
}

// The comparison comes before the button is disabled, so a mismatch can be corrected and sent
// again. Untouched fields also stop here, because "password" and "confirm password" differ.
void AuthScreen::registerUser(display::Event*) {
    if (regPass->get_text() != regConfirm->get_text()) {
        regError->set_text("Passwords do not match");
        return;
    }
    regSubmit->set_enabled(false);
    auto request = server::requests::usersRegister(regUser->get_text(), regEmail->get_text(), regPass->get_text(),
                                                   regConfirm->get_text());
    model::User::writeSetting("email", regEmail->get_text());
    send(request, &AuthScreen::regOK, &AuthScreen::regFail);
}

// A missing id is only logged as "null" and does not stop the sign-in, whose own reply supplies
// the id that is kept. The registration button stays disabled, since the account now exists and
// any retry is made on the sign-in form.
void AuthScreen::regOK(server::RESTClientEvent& event) {
    auto keep = std::static_pointer_cast<AuthScreen>(shared_from_this());
    regError->set_text("");
    auto id = replyUserId(event.response);
    LOG("Register OK. user", id ? util::str(*id) : std::string("null"));
    detachClient(event);
    loginEmail->set_text(regEmail->get_text());
    loginPass->set_text(regPass->get_text());
    // Must be set before login: send can refuse and run loginFail within that call, and loginFail
    // reads the flag to decide whether to switch forms.
    _signInAfterRegister = true;
    login();
}

// Only the button and the error text change, so the user can correct the entries and register
// again.
void AuthScreen::regFail(server::RESTClientEvent& event) {
    auto keep = std::static_pointer_cast<AuthScreen>(shared_from_this());
    LOG("Register Failed.");
    regSubmit->set_enabled(true);
    regError->set_text(registrationMessage(event.response));
    detachClient(event);
}
