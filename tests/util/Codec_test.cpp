/*
 * Checks the text codecs against fixed results: the MD5 digest in hex, Base64 both ways, URL
 * escaping, and the stricter form for one path segment, which can refuse its input.
 */
#include "util/Codec.h"

#include <gtest/gtest.h>

namespace {

TEST(Codec, Md5Hex) {
    EXPECT_EQ(util::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(util::md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(Codec, Base64RoundTripAndRejects) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}};
    for (const auto& [plain, enc] : cases) {
        EXPECT_EQ(util::base64Encode(std::string_view(plain)), enc);
        // Decoding gives an optional, so refused text is told apart from text that decodes to no
        // bytes.
        auto back = util::base64Decode(enc);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(std::string(back->begin(), back->end()), plain);
    }
    // A digit that is none, in a whole group or in the two or three left
    // over, and a length no bytes make.
    for (const char* bad : {"Zm9v!", "Z", "Zm!v", "Zm9vYm!", "Zm9v!A", "Zm9vY=Fy", "Zg=x"})
        EXPECT_FALSE(util::base64Decode(bad).has_value()) << bad;
}

TEST(Codec, UrlEncodingAndPathSegments) {
    // The é is two UTF-8 bytes, C3 A9, and each gets its own escape.
    EXPECT_EQ(util::urlEncode("a b/c?d=é!'()*-._~"), "a%20b%2Fc%3Fd%3D%C3%A9!'()*-._%7E");
    // A plus reads as a space, while %zz and the cut-off %4 are no escapes and stay as written.
    EXPECT_EQ(util::urlDecode("a%20b+c%zz%4"), "a b c%zz%4");
    EXPECT_EQ(util::pathSegment("my key"), "my%20key");
    EXPECT_FALSE(util::pathSegment("a/b").has_value());
    EXPECT_FALSE(util::pathSegment("a?b").has_value());
    EXPECT_FALSE(util::pathSegment("..").has_value());
    EXPECT_FALSE(util::pathSegment("").has_value());
}

}  // namespace
