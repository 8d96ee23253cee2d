/*
 * Builds a node with one input and no outputs, whose evaluation asks the current application to
 * exit with code 0.
 */
#include "logic/components/ExitGame.h"

#include "platform/Application.h"
#include "util/Log.h"

namespace logic::components {

std::shared_ptr<ExitGame> ExitGame::create(const std::weak_ptr<core::EntityClass>& cls, const Json* record) {
    auto n = std::make_shared<ExitGame>(cls);
    n->name = "Exit";
    n->iconName = "cancel.png";
    n->behaviorType = PATH;
    n->inputNames = {"exit"};
    n->setup(record, 1, 0);
    return n;
}

// No argument is read, so a signal without an object or value exits too. Without a current
// application only log lines result.
void ExitGame::evaluate(const EntityPtr&, int32_t, Value, const Text&, const List&) {
    LOG("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    LOG("!!!    EXIT GAME CALLED     !!");
    LOG("!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    if (auto* app = platform::Application::current())
        app->exit(0);
    else
        LOG("no application to exit");
}

}  // namespace logic::components
