/*
 * Checks the hashing, cipher and UUID helpers against fixed expected values, length rules and text
 * patterns. Digests and ciphertext are turned into hex before comparison so that a mismatch prints
 * readably, and FromHex goes the other way for reference keys and blocks. The AES tests go from
 * one reference block to the size arithmetic of zero padding and then to the lengths that must
 * throw CryptoError.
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

// Takes two digits at a time, so "2b7e" gives the bytes 0x2b and 0x7e. The text needs an even
// number of digits, because a lone last digit would become a byte of its own.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(CryptoTest, HmacSha256MatchesKnownAnswers) {
    struct Case {
        std::string key, data, hex;
    };
    const Case cases[] = {
        // RFC 4231, test case 2.
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // The save record's storage key.
        {"Tq4vWm8e", "SaveData", "cd7701379c5ee3b1e0700fce7572ee0e1d6c809fc01d47575efc9b5c36e83c46"},
    };
    for (const auto& c : cases) {
        const auto d = Crypto::HmacSha256(c.key, c.data);
        EXPECT_EQ(Encoding::ToHex(d.data(), d.size()), c.hex) << c.data;
    }
}

TEST(CryptoTest, Md5MatchesKnownAnswers) {
    const auto empty = Crypto::Md5("");
    EXPECT_EQ(Encoding::ToHex(empty.data(), empty.size()), "d41d8cd98f00b204e9800998ecf8427e");
    const auto abc = Crypto::Md5("abc");
    EXPECT_EQ(Encoding::ToHex(abc.data(), abc.size()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CryptoTest, AesCbcMatchesNistVector) {
    // NIST SP 800-38A, F.2.1 CBC-AES128, first block.
    const Bytes key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    // The plaintext is exactly 16 bytes, so no padding is added and the result can be compared
    // with the single reference block.
    const Bytes cipher = Crypto::AesCbcEncryptZeroPadded(key, iv, plain);
    EXPECT_EQ(Encoding::ToHex(cipher), "7649abac8119b246cee98e9b12e9197d");
    EXPECT_EQ(Crypto::AesCbcDecryptZeroPadded(key, iv, cipher), plain);
}

TEST(CryptoTest, AesZeroPaddingFillsTheLastBlockOnly) {
    const Bytes key = Encoding::ToBytes("0123456789abcdef");
    const Bytes iv = Encoding::ToBytes("fedcba9876543210");
    // The sizes sit on and on either side of the 16-byte block boundaries.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 32u, 33u}) {
        const Bytes plain(size, 0x41);
        const Bytes cipher = Crypto::AesCbcEncryptZeroPadded(key, iv, plain);
        // Integer division rounds up to whole blocks: 0 stays 0, 1 gives 16, 16 stays 16 and 17
        // gives 32. A full last block gets no extra padding block.
        EXPECT_EQ(cipher.size(), (size + 15) / 16 * 16) << size;
        // Decryption leaves the padding in place, since zero bytes do not tell where the data
        // ended. A caller that needs the exact length has to keep it separately.
        Bytes expected = plain;
        expected.resize(cipher.size(), 0);
        EXPECT_EQ(Crypto::AesCbcDecryptZeroPadded(key, iv, cipher), expected) << size;
    }
}

TEST(CryptoTest, AesRejectsBadLengths) {
    const Bytes key16(16, 1), key24(24, 1), key32(32, 1), iv(16, 2), block(16, 3);
    EXPECT_NO_THROW(Crypto::AesCbcEncryptZeroPadded(key24, iv, block));
    EXPECT_NO_THROW(Crypto::AesCbcEncryptZeroPadded(key32, iv, block));
    EXPECT_THROW(Crypto::AesCbcEncryptZeroPadded(Bytes(15, 1), iv, block), CryptoError);
    EXPECT_THROW(Crypto::AesCbcEncryptZeroPadded(key16, Bytes(8, 2), block), CryptoError);
    // CBC ciphertext comes in whole blocks, so 17 bytes cannot be decrypted.
    EXPECT_THROW(Crypto::AesCbcDecryptZeroPadded(key16, iv, Bytes(17, 3)), CryptoError);
}

TEST(CryptoTest, UuidV4HasVersionAndVariantAndIsFresh) {
    // The fixed 4 is the version digit, and [89ab] covers the variant, whose two top bits are 10.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string id = Crypto::UuidV4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // The set drops duplicates, so 100 entries mean that no id was repeated.
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
