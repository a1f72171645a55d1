/*
 * Checks the helpers that prepare network requests: building the request URL, holding the session
 * values, making ids and nonces, and AES encryption with Base64 text. The domain, base URL and
 * session values are static state that outlives a test, so each test sets what it reads. Most
 * cipher calls throw on bad input, but DecryptBytes logs the error and returns none, and a caller
 * has to handle each form.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Log.h"
#include "engine/platform/Crypto.h"
#include "game/storage/NetUtil.h"

using app_system::NetUtil;
using engine::Bytes;
using engine::Encoding;

namespace {

// Key and IV are 16 characters each: the key length selects AES-128, and the IV must fill one
// block.
const char* kKey = "0123456789abcdef";
const char* kIv = "fedcba9876543210";

TEST(NetUtilTest, DomainChoosesTheSchemeAndTheApiPath) {
    NetUtil::SetDomain("127.0.0.1");
    EXPECT_EQ(NetUtil::GetApiRequestUrl("/users"), "http://127.0.0.1/api/v1/users");
    EXPECT_EQ(NetUtil::GetDomain(), "127.0.0.1");
    NetUtil::SetDomain("api.example.com");
    EXPECT_EQ(NetUtil::GetApiRequestUrl(""), "https://api.example.com/api/v1");
    // Only the exact addresses get plain HTTP.
    NetUtil::SetDomain("127.0.0.10");
    EXPECT_EQ(NetUtil::GetApiRequestUrl(""), "https://127.0.0.10/api/v1");
    if (!NetUtil::DevServerAddress().empty()) {
        NetUtil::SetDomain(NetUtil::DevServerAddress());
        EXPECT_EQ(NetUtil::GetApiRequestUrl("").rfind("http://", 0), 0u);
    }
    // Replaces the whole base: neither a scheme nor /api/v1 is added to it.
    NetUtil::SetApiRequestUrl("https://other/base");
    EXPECT_EQ(NetUtil::GetApiRequestUrl("/x"), "https://other/base/x");
}

TEST(NetUtilTest, SessionValuesComeBackAsStored) {
    NetUtil::SetSessionKey("session");
    NetUtil::SetAuthRequestorId("requestor");
    NetUtil::SetServerSecretKey("secret");
    EXPECT_EQ(NetUtil::GetSessionKey(), "session");
    // The session key doubles as the auth token; there is no separate setter for it here.
    EXPECT_EQ(NetUtil::GetAuthToken(), "session");
    EXPECT_EQ(NetUtil::GetAuthRequestorId(), "requestor");
    EXPECT_EQ(NetUtil::ServerSecretKey(), "secret");
}

TEST(NetUtilTest, RequestValuesHaveTheirForms) {
    EXPECT_EQ(NetUtil::EscapeUrl(" !~"), "%20%21~");
    EXPECT_EQ(NetUtil::ConvertMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(std::regex_match(NetUtil::GetUniqueId(),
                                 std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    // Sixteen digits with at least one leading zero, so the number itself is above zero and has at
    // most 15 digits.
    const std::string nonce = NetUtil::GetNonce();
    EXPECT_EQ(nonce.size(), 16u);
    EXPECT_TRUE(std::regex_match(nonce, std::regex("0+[1-9][0-9]*"))) << nonce;
}

TEST(NetUtilTest, AesZeroPaddingKnownAnswers) {
    // 16 bytes in, 16 out.
    const std::string sixteen = NetUtil::EncryptString(kKey, kIv, "0123456789ABCDEF");
    EXPECT_EQ(sixteen, "cWNtN9G7OrdfnapNuoEaXw==");
    EXPECT_EQ(sixteen.size(), 24u);
    EXPECT_EQ(NetUtil::DecryptString(kKey, kIv, sixteen), "0123456789ABCDEF");
    // 17 bytes in, 32 out; decrypting keeps the 15 zero bytes of padding.
    const std::string seventeen = NetUtil::EncryptString(kKey, kIv, "0123456789ABCDEFG");
    EXPECT_EQ(seventeen, "cWNtN9G7OrdfnapNuoEaX2SbXoP7gRWUru6no4sLuf8=");
    const Bytes cipher = NetUtil::EncryptBytes(kKey, kIv, Encoding::ToBytes("0123456789ABCDEFG"));
    ASSERT_EQ(cipher.size(), 32u);
    const std::string expected = "0123456789ABCDEFG" + std::string(15, '\0');
    EXPECT_EQ(NetUtil::DecryptString(kKey, kIv, seventeen), expected);
    EXPECT_EQ(NetUtil::DecryptStringToBytes(kKey, kIv, seventeen), Encoding::ToBytes(expected));
    EXPECT_EQ(NetUtil::DecryptBytesToString(kKey, kIv, cipher), expected);
    // A 32-byte key selects AES-256.
    EXPECT_EQ(NetUtil::EncryptString("0123456789abcdef0123456789abcdef", kIv, "0123456789ABCDEF"), "1VFJCLzFXnrEAcBQppAgpQ==");
}

TEST(NetUtilTest, BadCipherInputsReachTheCaller) {
    EXPECT_THROW(NetUtil::EncryptString("short", kIv, "x"), engine::CryptoError);
    EXPECT_THROW(NetUtil::EncryptString(kKey, "short", "x"), engine::CryptoError);
    // Base64 is decoded before the cipher runs, so malformed text gives an EncodingError, while
    // well-formed text of a wrong length gives a CryptoError.
    EXPECT_THROW(NetUtil::DecryptString(kKey, kIv, "not base64!"), engine::EncodingError);
    EXPECT_THROW(NetUtil::DecryptString(kKey, kIv, "AAAA"), engine::CryptoError);  // 3 bytes
}

TEST(NetUtilTest, DecryptBytesLogsAndGivesNone) {
    engine::LogCapture log;
    // Ciphertext must be a multiple of 16 bytes, and 17 is one too many.
    EXPECT_EQ(NetUtil::DecryptBytes(kKey, kIv, Bytes(17, 1)), std::nullopt);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "DecryptBytes Failed : AES input of 17 bytes"));
    EXPECT_THROW(NetUtil::DecryptBytesToString(kKey, kIv, Bytes(17, 1)), engine::CryptoError);
}

}  // namespace
