/*
 * Hands out the display that DISPLAY already names, or starts one private Xvfb and waits for it to
 * report its number. The server is a function-local static, so the first call that finds DISPLAY
 * unset or empty starts it, and its destructor stops and reaps it at normal exit. A failed start
 * is kept as well: later calls return the same error without another attempt.
 */
#include "support/VirtualDisplay.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

struct PrivateServer {
    pid_t pid = -1;
    std::string name;
    std::string error;

    PrivateServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "cannot make a pipe for Xvfb";
            return;
        }
        pid = fork();
        if (pid == 0) {
            // The server must not outlive the test process.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent must drop its own write end, or the read loop below would never see end of
        // file when the child fails.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            error = "cannot start Xvfb";
            return;
        }
        // Xvfb writes its display number once it accepts clients; end of file means it failed.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start (is it installed?)";
            return;
        }
        name = ":" + number;
    }

    ~PrivateServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

std::string virtualDisplay(std::string& error) {
    if (const char* named = std::getenv("DISPLAY"); named && *named) return named;
    static PrivateServer server;
    if (server.name.empty()) {
        error = server.error;
        return "";
    }
    // Later calls now return at the first line.
    setenv("DISPLAY", server.name.c_str(), 1);
    return server.name;
}

}  // namespace testsupport
