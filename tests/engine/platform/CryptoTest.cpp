/*
 * Checks the Crypto class against fixed answers and its own rules: HMAC-SHA-256, MD5, AES in CBC
 * mode with zero padding, and version 4 UUIDs. The known-answer tests walk a table, compute each
 * result and compare it as lowercase hex text, so a failure prints readable digits along with the
 * case's text or name. AES inputs are written as hex too and pass through FromHex first. The tests
 * share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/platform/Crypto.h"

using engine::Bytes;
using engine::Crypto;
using engine::CryptoError;
using engine::Encoding;

namespace {

// Reads two digits at a time in base 16, so "2b7e" gives the bytes 0x2b and 0x7e, and empty text
// gives no bytes. Tables need an even number of digits: with "abc" the last substr holds one digit
// and yields 0x0c.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(CryptoTest, HmacSha256MatchesKnownAnswers) {
    struct Case {
        std::string key, data, hex;
    };
    // SHA-256 works in 64-byte blocks, so the 131-byte key takes the path where HMAC hashes the
    // key first, while the 20-byte keys are used as they are.
    const std::string key20(20, '\x0b'), keyAa20(20, '\xaa'), keyAa131(131, '\xaa');
    const Case cases[] = {
        // RFC 4231, test cases 1-4, 6 and 7 (5 is a truncated output).
        {key20, "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {keyAa20, std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19", 25),
         std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {keyAa131, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {keyAa131,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        // An empty key and empty data.
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
        // The save record's storage key.
        {"Tq4vWm8e", "SaveData", "cd7701379c5ee3b1e0700fce7572ee0e1d6c809fc01d47575efc9b5c36e83c46"},
    };
    for (const auto& c : cases) {
        const auto d = Crypto::HmacSha256(c.key, c.data);
        EXPECT_EQ(Encoding::ToHex(d.data(), d.size()), c.hex) << c.data;
    }
}

TEST(CryptoTest, Md5MatchesKnownAnswers) {
    // RFC 1321, appendix A.5.
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Length matters as well as content: the 62-character text leaves no room in its 64-byte block
    // for MD5's 9 bytes of closing data, and the 80-character one fills more than a block by
    // itself.
    for (const auto& [text, hex] : cases) {
        const auto d = Crypto::Md5(text);
        EXPECT_EQ(Encoding::ToHex(d.data(), d.size()), hex) << text;
    }
}

TEST(CryptoTest, AesCbcMatchesNistVectors) {
    struct Case {
        const char* name;
        std::string key, iv, plain, cipher;
    };
    // NIST SP 800-38A F.2.1-F.2.6: the same four blocks under 128-, 192- and 256-bit keys.
    const std::string iv = "000102030405060708090a0b0c0d0e0f";
    // The two literals join into 128 digits, or 64 bytes. As that is a whole number of 16-byte
    // blocks, no padding is added and the published ciphertext can match exactly.
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const Case cases[] = {
        {"CBC-AES128", "2b7e151628aed2a6abf7158809cf4f3c", iv, plain,
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"CBC-AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b", iv, plain,
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"CBC-AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", iv, plain,
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
        // FIPS-197 appendix C: one block, so CBC with a zero vector is the bare cipher.
        {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", std::string(32, '0'), "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"FIPS-197 C.2", "000102030405060708090a0b0c0d0e0f1011121314151617", std::string(32, '0'),
         "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"FIPS-197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", std::string(32, '0'),
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const auto& c : cases) {
        const Bytes key = FromHex(c.key), vector = FromHex(c.iv), input = FromHex(c.plain);
        const Bytes cipher = Crypto::AesCbcEncryptZeroPadded(key, vector, input);
        EXPECT_EQ(Encoding::ToHex(cipher), c.cipher) << c.name;
        // Decrypts the table's ciphertext, not the one just computed, so matching mistakes in both
        // directions cannot cancel out.
        EXPECT_EQ(Crypto::AesCbcDecryptZeroPadded(key, vector, FromHex(c.cipher)), input) << c.name;
    }
}

TEST(CryptoTest, AesZeroPaddingFillsTheLastBlockOnly) {
    const Bytes key = Encoding::ToBytes("0123456789abcdef");
    const Bytes iv = Encoding::ToBytes("fedcba9876543210");
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 32u, 33u}) {
        // The filler byte is not zero, so padding can be told from data.
        const Bytes plain(size, 0x41);
        const Bytes cipher = Crypto::AesCbcEncryptZeroPadded(key, iv, plain);
        // Rounds up to whole blocks: 1 gives 16, 16 stays 16, 17 gives 32 and 0 stays 0. Full
        // blocks gain no extra one, unlike PKCS#7.
        EXPECT_EQ(cipher.size(), (size + 15) / 16 * 16) << size;
        Bytes expected = plain;
        // Decryption leaves the padding in place: 17 bytes come back as 32, the last 15 zero. A
        // caller must know the real length.
        expected.resize(cipher.size(), 0);
        EXPECT_EQ(Crypto::AesCbcDecryptZeroPadded(key, iv, cipher), expected) << size;
    }
}

TEST(CryptoTest, AesRejectsBadLengths) {
    const Bytes key16(16, 1), key24(24, 1), key32(32, 1), iv(16, 2), block(16, 3);
    EXPECT_NO_THROW(Crypto::AesCbcEncryptZeroPadded(key24, iv, block));
    EXPECT_NO_THROW(Crypto::AesCbcEncryptZeroPadded(key32, iv, block));
    // Each rejected call has just one wrong length, so the exception can only come from that
    // argument.
    EXPECT_THROW(Crypto::AesCbcEncryptZeroPadded(Bytes(15, 1), iv, block), CryptoError);
    EXPECT_THROW(Crypto::AesCbcEncryptZeroPadded(key16, Bytes(8, 2), block), CryptoError);
    // Only decryption needs whole blocks; encryption pads a 17-byte input.
    EXPECT_THROW(Crypto::AesCbcDecryptZeroPadded(key16, iv, Bytes(17, 3)), CryptoError);
}

TEST(CryptoTest, UuidV4HasVersionAndVariantAndIsFresh) {
    // The fixed 4 is the version; 8, 9, a or b are the digits whose top two bits are 10, the
    // variant.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = Crypto::UuidV4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so a repeated id would leave fewer than 100.
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
