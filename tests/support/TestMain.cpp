#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "util/Log.h"
#include "util/LogControl.h"

namespace {

// Whether a logged line gives away a secret: a value after "auth_token=", a
// value of an "authentication_token" member, or a value of a field or member
// whose name holds "password". Names alone may be logged; values never.
bool leaksSecret(std::string_view line) {
    auto valueFollows = [&](size_t at) {
        while (at < line.size() && (line[at] == '"' || line[at] == ' ')) ++at;
        if (at >= line.size() || (line[at] != '=' && line[at] != ':')) return false;
        const bool form = line[at] == '=';
        ++at;
        // A form or URL value stands right after '='; a redacted one is empty.
        if (!form) {
            while (at < line.size() && line[at] == ' ') ++at;
            if (at < line.size() && line[at] == '"') ++at;
        }
        if (line.substr(at, 4) == "null") return false;
        return at < line.size() && std::string_view("&\"#,}] )'").find(line[at]) == std::string_view::npos;
    };
    std::string lower(line);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::string_view name : {"auth_token", "authentication_token", "password"}) {
        for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
            size_t end = at + name.size();
            // "password_confirmation" and the like: skip to the end of the name.
            while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '_'))
                ++end;
            if (valueFollows(end)) return true;
        }
    }
    return false;
}

std::vector<std::string>& leaks() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

// A test binary's entry: GoogleTest with its default arguments, and one check
// over every line the whole run logged that no secret reached the log.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Log files of the programs the tests start go to a folder of this run,
    // never into the user's own state folder.
    char state[] = "/tmp/pebble-state-XXXXXX";
    if (::mkdtemp(state)) ::setenv("XDG_STATE_HOME", state, 1);
    util::log::setObserver([](const std::string& line) {
        if (leaksSecret(line)) leaks().push_back(line);
    });
    int status = RUN_ALL_TESTS();
    util::log::setObserver(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(state, ignored);
    if (!leaks().empty()) {
        std::fprintf(stderr, "SECRET IN LOG: %zu line(s) logged a token or password value:\n", leaks().size());
        for (const auto& line : leaks()) std::fprintf(stderr, "  %s\n", line.c_str());
        return 1;
    }
    return status;
}
