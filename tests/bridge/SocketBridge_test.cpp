// The socket bridge: page calls out as JSON lines over a real loopback socket,
// callbacks in, and whatever the page sends that is not a whole, well-formed
// line refused without harm.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bridge/socket/SocketBridge.h"
#include "util/Log.h"

namespace {

using bridge::SocketBridge;
using Json = nlohmann::json;

// A listening loopback socket standing in for the page's end.
struct PageEnd {
    int listener = -1, fd = -1, port = 0;
    PageEnd() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listener, 1);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~PageEnd() {
        if (fd >= 0) ::close(fd);
        ::close(listener);
    }
    void accept() { fd = ::accept(listener, nullptr, nullptr); }
    void write(const std::string& text) { ASSERT_EQ(::send(fd, text.data(), text.size(), 0), ssize_t(text.size())); }
    std::string readLine() {
        std::string line;
        char c;
        while (::recv(fd, &c, 1, 0) == 1 && c != '\n') line.push_back(c);
        return line;
    }
};

TEST(SocketBridge, CallsGoOutAndCallbacksComeInOverTheSocket) {
    PageEnd page;
    SocketBridge bridge;
    EXPECT_FALSE(bridge.available());
    ASSERT_TRUE(bridge.connectTo(page.port));
    page.accept();
    EXPECT_TRUE(bridge.available());

    bridge.call("rtcXirsys.sendP2P", {"QUJD", "u1", true});
    EXPECT_EQ(Json::parse(page.readLine()), (Json{{"call", "rtcXirsys.sendP2P"}, {"args", {"QUJD", "u1", true}}}));

    std::vector<std::string> got;
    bridge.addCallback("onPeerMsg", [&](const bridge::Args& a) {
        got.push_back(a.at(0).get<std::string>() + "/" + a.at(1).get<std::string>());
        return Json();
    });
    std::vector<Json> other;
    bridge.onMessage = [&](const Json& m) { other.push_back(m); };
    // Two lines in one write, the second split across two.
    page.write(R"({"callback":"onPeerMsg","args":["AAA","u2"]})" "\n" R"({"ctl":"qu)");
    for (int i = 0; i < 20 && got.empty(); ++i) ASSERT_TRUE(bridge.poll(250));
    EXPECT_EQ(got, (std::vector<std::string>{"AAA/u2"}));
    EXPECT_TRUE(other.empty());
    page.write("it\"}\n");
    for (int i = 0; i < 20 && other.empty(); ++i) ASSERT_TRUE(bridge.poll(250));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0], (Json{{"ctl", "quit"}}));

    // The page goes away.
    ::close(page.fd);
    page.fd = -1;
    bool open = true;
    for (int i = 0; i < 20 && open; ++i) open = bridge.poll(250);
    EXPECT_FALSE(open);
    EXPECT_FALSE(bridge.available());
    bridge.call("rtcXirsys.disconnect", {});  // nowhere to go: nothing happens
}

TEST(SocketBridge, BadLinesAreLoggedAndSkipped) {
    SocketBridge bridge;
    int calls = 0;
    bridge.addCallback("onPeerConnect", [&](const bridge::Args&) {
        ++calls;
        return Json();
    });
    struct Row {
        std::string bytes;
        const char* log;
    } rows[] = {
        {"not json\n", "not JSON"},
        {R"({"callback":"nobody","args":[]})" "\n", "which nobody registered"},
        {R"({"callback":7,"args":[]})" "\n", "without a name or argument list"},
        {R"({"callback":"onPeerConnect","args":"u1"})" "\n", "without a name or argument list"},
        {std::string(SocketBridge::MAX_LINE + 10, 'x') + "\n", "longer than"},
        // Nested half a million levels inside the line limit: refused before a value is built.
        {R"({"callback":"onPeerConnect","args":[)" + std::string(500000, '[') + std::string(500000, ']') + "]}\n",
         "nests deeper than"},
    };
    for (const auto& r : rows) {
        util::log::Capture cap;
        bridge.feed(r.bytes.data(), r.bytes.size());
        EXPECT_TRUE(cap.contains(r.log)) << r.log;
    }
    EXPECT_EQ(calls, 0);
    // After an overlong line the next one is read whole.
    std::string good = R"({"callback":"onPeerConnect","args":["u1"]})" "\n";
    bridge.feed(good.data(), good.size());
    EXPECT_EQ(calls, 1);
}

// Names and parse errors come from the page: they reach the log escaped and
// cut, one line each, whatever their length or line breaks.
TEST(SocketBridge, PageTextReachesTheLogEscapedAndCut) {
    SocketBridge bridge;
    const std::string huge(1000000, 'n');
    const std::string lines[] = {
        R"({"callback":"nobody\nsrc/app/Main.cpp:1: forged","args":[]})" "\n",
        R"({"callback":")" + huge + R"(","args":[]})" "\n",
        R"([")" + huge + "\n",  // a string that never ends: the parser quotes what it read
    };
    for (const auto& line : lines) {
        util::log::Capture cap;
        bridge.feed(line.data(), line.size());
        ASSERT_EQ(cap.lines().size(), 1u);
        EXPECT_EQ(cap.lines()[0].find_first_of("\n\r"), std::string::npos) << cap.lines()[0];
        EXPECT_LT(cap.lines()[0].size(), 400u);
    }
}

}  // namespace
