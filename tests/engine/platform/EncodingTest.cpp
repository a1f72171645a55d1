/*
 * Checks Base64 in both directions, its refusal of malformed text, and percent-encoding, using
 * tables of fixed pairs.
 */
#include <gtest/gtest.h>

#include "engine/platform/Encoding.h"

using engine::Encoding;
using engine::EncodingError;

namespace {

TEST(EncodingTest, Base64MatchesRfc4648Vectors) {
    // The lengths cover each remainder modulo 3: one byte left over ends in "==", two end in "=",
    // and none needs padding.
    const std::pair<std::string, std::string> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},  {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Encoding::Base64Encode(Encoding::ToBytes(plain)), encoded);
        EXPECT_EQ(Encoding::ToText(Encoding::Base64Decode(encoded)), plain);
    }
    // Zero bytes inside and at the end show that the length comes from the container, not from a
    // terminator.
    const engine::Bytes binary = {0x00, 0xff, 0x10, 0x00};
    EXPECT_EQ(Encoding::Base64Decode(Encoding::Base64Encode(binary)), binary);
}

TEST(EncodingTest, Base64RejectsMalformedText) {
    for (const char* bad : {"Zg=", "Z!==", "Zg==Zg==", "=Zg=", "Zm9v\n", "Z==="}) EXPECT_THROW(Encoding::Base64Decode(bad), EncodingError) << bad;
}

TEST(EncodingTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    // Escapes use upper-case hex and work byte by byte, so a character of two UTF-8 bytes becomes
    // two escapes.
    const std::pair<std::string, std::string> cases[] = {
        {" !~", "%20%21~"},
        {"*'()", "%2A%27%28%29"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a/b?c=d&e", "a%2Fb%3Fc%3Dd%26e"},
        {"\xc3\xa9", "%C3%A9"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Encoding::PercentEncode(text), expected) << text;
}

}  // namespace
