#pragma once
// The connection alert: "Connection Error." with a message and an OK button.
// Only the record of what was shown is here; the window itself builds on this.

#include <string>
#include <vector>

#include "util/Log.h"

namespace ui {

class ConnectionAlert {
public:
    explicit ConnectionAlert(std::string msg) : message(std::move(msg)) {
        LOG("Connection Error. ", message);
        shown().push_back(message);
    }
    std::string message;
    // Messages of every alert opened so far (read by tests).
    static std::vector<std::string>& shown() {
        static std::vector<std::string> list;
        return list;
    }
};

}  // namespace ui
