/*
 * Checks how a request's data, method and content type become the address, body and headers of a
 * NetRequest, and how URLVariables and ByteArray parse, write and read back their contents. Each
 * test builds its own objects, so none depends on another.
 */
#include "display/URLRequest.h"

#include <gtest/gtest.h>

namespace {

using namespace display;

TEST(URLRequest, BodiesByKindAndMethod) {
    URLVariables vars;
    vars.set("user[email]", "a b@c.d");
    vars.set("n", "1");
    vars.set("n", "2");  // replaces, keeps its place
    EXPECT_EQ(vars.toString(), "user%5Bemail%5D=a%20b%40c.d&n=2");

    URLRequest get("http://h/x?auth_token=null");
    get.data = vars;
    NetRequest g = get.toNetRequest();
    EXPECT_EQ(g.method, "GET");
    // The address already has a query, so the variables are joined with "&" rather than a second
    // "?".
    EXPECT_EQ(g.url, "http://h/x?auth_token=null&user%5Bemail%5D=a%20b%40c.d&n=2");
    EXPECT_TRUE(g.body.empty());

    URLRequest form("http://h/x");
    form.method = URLRequestMethod::POST;
    form.data = vars;
    NetRequest f = form.toNetRequest();
    EXPECT_EQ(f.body, "user%5Bemail%5D=a%20b%40c.d&n=2");
    EXPECT_EQ(f.contentType, "application/x-www-form-urlencoded");

    URLRequest raw("http://h/x");
    raw.method = URLRequestMethod::POST;
    // The explicit length 5 keeps the trailing zero byte; built from the bare literal, the string
    // would stop there and hold 4.
    raw.data = ByteArray(std::string("\x89PNG\0", 5));
    NetRequest r = raw.toNetRequest();
    EXPECT_EQ(r.body.size(), 5u);
    EXPECT_EQ(r.contentType, "application/octet-stream");

    URLRequest json("http://h/x");
    json.method = URLRequestMethod::POST;
    json.contentType = "application/json";
    json.data = std::string(R"({"gid":1})");
    EXPECT_EQ(json.toNetRequest().contentType, "application/json");
    EXPECT_EQ(json.toNetRequest().body, R"({"gid":1})");
}

TEST(URLVariables, DecodesForms) {
    URLVariables v("a=1&b=x+y%21&flag&=z");
    EXPECT_EQ(v.get("a"), "1");
    EXPECT_EQ(v.get("b"), "x y!");
    // A name without "=" is present with an empty text, whereas an absent name gives no value.
    EXPECT_EQ(v.get("flag"), "");
    EXPECT_FALSE(v.get("missing"));
}

TEST(ByteArray, WritesReadsAndSummarises) {
    ByteArray b;
    b.writeUTFBytes("hello");
    b.position = 1;
    b.writeUTFBytes("EY");
    EXPECT_EQ(b.bytes(), "hEYlo");
    b.position = 3;
    // Only two bytes remain from position 3, so asking for 10 returns those and leaves nothing for
    // the next read, which gives -1.
    EXPECT_EQ(b.readUTFBytes(10), "lo");
    EXPECT_EQ(b.readUnsignedByte(), -1);
    EXPECT_EQ(b.toString(), "[ByteArray length=5]");
}

}  // namespace
