#pragma once
// Asks the user to choose a file on this computer. The program's window
// installs the desktop's chooser (DesktopFileChooser); before that, and in headless
// runs, there is none, and every request answers "nothing chosen". An answer
// always comes later on the frame loop, never inside choose(), and exactly once
// per request.
//
//   platform::FileChooser::current().choose({"Choose a sound", "Sound files", {"ogg"}, true},
//                                           [](std::optional<std::string> path) { ... });

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FileChooser {
public:
    struct Request {
        std::string title;
        // The name of the filter and the file name extensions it shows (without
        // the dot, matched in any case); no extensions: every file.
        std::string filterName;
        std::vector<std::string> extensions;
        // A second filter, ALL_FILES, beside the first: the user may still pick any file.
        bool allFiles = false;
    };
    static constexpr const char* ALL_FILES = "All files";
    // The chosen file's path; nullopt when the user cancelled or no chooser could be shown.
    using Answer = std::function<void(std::optional<std::string> path)>;

    virtual ~FileChooser() = default;

    // Shows a chooser. One at a time: a request while one is open answers nullopt.
    virtual void choose(const Request& request, Answer answer);
    // Closes the open chooser (its answer is nullopt); nothing when none is open.
    virtual void cancel() {}
    virtual bool isOpen() const { return false; }

    // The installed chooser (never null).
    static FileChooser& current();
    static void install(std::shared_ptr<FileChooser> chooser);
    // Back to none.
    static void reset();

protected:
    // Calls the answer on the next frame.
    static void answerLater(Answer answer, std::optional<std::string> path);
};

}  // namespace platform
