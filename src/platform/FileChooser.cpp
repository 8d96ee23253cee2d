/*
 * Keeps the one installed chooser in a shared slot. The base chooser answers each request with
 * nullopt, by way of answerLater().
 */
#include "platform/FileChooser.h"

#include <utility>

#include "display/FrameServices.h"
#include "util/Log.h"

namespace platform {

namespace {
std::shared_ptr<FileChooser>& slot() {
    static std::shared_ptr<FileChooser> s = std::make_shared<FileChooser>();
    return s;
}
}  // namespace

void FileChooser::choose(const Request& request, Answer answer) {
    LOG("no file chooser here: ", request.title);
    answerLater(std::move(answer), std::nullopt);
}

FileChooser& FileChooser::current() { return *slot(); }

void FileChooser::install(std::shared_ptr<FileChooser> chooser) {
    // Null puts the base chooser back, so current() can dereference the slot unchecked.
    slot() = chooser ? std::move(chooser) : std::make_shared<FileChooser>();
}

void FileChooser::reset() { slot() = std::make_shared<FileChooser>(); }

void FileChooser::answerLater(Answer answer, std::optional<std::string> path) {
    // Calling an empty std::function later would throw.
    if (!answer) return;
    display::FrameServices::defer([answer = std::move(answer), path = std::move(path)] { answer(path); });
}

}  // namespace platform
