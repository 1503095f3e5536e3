/*
 * Checks Base64, AES-128 in CBC mode, SHA-256 and HMAC-SHA-256 against known answers, round trips
 * and bad input. The decoding and cipher calls return a result holding either bytes or an error
 * text, so the tests look at Ok before they rely on the bytes. Several checks match the wording of
 * an error, which makes those messages part of what the code must keep.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Crypto.h"

namespace {

using engine::Crypto;

// Reads two digits at a time into one byte; an odd digit at the end is ignored, and an empty
// string gives no bytes.
std::string FromHex(const std::string& _hex) {
    std::string bytes;
    for (size_t index = 0; index + 1 < _hex.size(); index += 2) {
        bytes += static_cast<char>(std::stoi(_hex.substr(index, 2), nullptr, 16));
    }
    return bytes;
}

TEST(Crypto, Base64MatchesTheStandardVectorsBothWays) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Crypto::Base64Encode(bytes), text);
        const Crypto::Result decoded = Crypto::Base64Decode(text);
        EXPECT_TRUE(decoded.Ok()) << text << ": " << decoded.error;
        EXPECT_EQ(decoded.bytes, bytes) << text;
    }
}

// Length is checked before content: the text with a line break after 8 good characters is reported
// for its length of 9, while the one of 4 characters gets as far as the bad byte. In Zh== and Zm9=
// the last character sets bits that belong to no output byte, so a second spelling of the same
// data is refused.
TEST(Crypto, Base64DecodeRefusesEverythingButTheCanonicalForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zg=", "length 3 is not a multiple of 4"},
        {"Zm9vYmFy\n", "length 9 is not a multiple of 4"},
        {"Zm9\n", "byte 0x0a at offset 3"},
        {"Zm 9", "byte 0x20 at offset 2"},
        {"Zm9*", "byte 0x2a '*' at offset 3"},
        {"Z===", "padding '=' at offset 1"},
        {"=Zm9", "padding '=' at offset 0"},
        {"Zg==Zm8=", "padding '=' at offset 2"},
        {"Zh==", "bad padding"},
        {"Zm9=", "bad padding"},
    };
    for (const auto& [text, message] : cases) {
        const Crypto::Result decoded = Crypto::Base64Decode(text);
        EXPECT_FALSE(decoded.Ok()) << text;
        EXPECT_NE(decoded.error.find(message), std::string::npos) << text << ": " << decoded.error;
        // A search from the back limited to position 0 tests that the error starts with this
        // prefix.
        EXPECT_EQ(decoded.error.rfind("not Base64: ", 0), 0u) << decoded.error;
    }
}

// The first block of the CBC example of NIST SP 800-38A; a whole block of plain text gets a
// whole block of padding after it.
TEST(Crypto, AesCbcMatchesThePublishedExampleAndPadsAWholeBlock) {
    const std::string key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
    const Crypto::Result cipher = Crypto::Aes128CbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher.Ok()) << cipher.error;
    // 16 bytes of text and 16 of padding. Only the first block is compared with the published
    // value, as the second holds just the padding.
    ASSERT_EQ(cipher.bytes.size(), 32u);
    EXPECT_EQ(Crypto::ToHex(cipher.bytes.substr(0, 16)), "7649abac8119b246cee98e9b12e9197d");

    const Crypto::Result back = Crypto::Aes128CbcDecrypt(cipher.bytes, key, iv);
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.bytes, plain);
}

TEST(Crypto, AesCbcRoundTripsEveryLengthAroundABlock) {
    const std::string key = "Qm7vT2rZp8LdX3wN";
    const std::string iv = "hJ3sW8nQe5tVb2Ya";
    // The range covers both sides of one and two blocks. The size always moves up to the next
    // whole block: 15 bytes give 16, 16 give 32 and empty text gives 16.
    for (size_t length = 0; length <= 33; ++length) {
        const std::string plain(length, static_cast<char>('a' + length % 26));
        const Crypto::Result cipher = Crypto::Aes128CbcEncrypt(plain, key, iv);
        ASSERT_TRUE(cipher.Ok()) << cipher.error;
        EXPECT_EQ(cipher.bytes.size(), (length / 16 + 1) * 16) << length;
        const Crypto::Result back = Crypto::Aes128CbcDecrypt(cipher.bytes, key, iv);
        ASSERT_TRUE(back.Ok()) << length << ": " << back.error;
        EXPECT_EQ(back.bytes, plain);
    }
}

TEST(Crypto, AesCbcReportsBadKeysCutCipherTextAndBadPadding) {
    const std::string key = "Qm7vT2rZp8LdX3wN";
    const std::string iv = "hJ3sW8nQe5tVb2Ya";
    const std::string cipher = Crypto::Aes128CbcEncrypt("{\"m_param\":{}}", key, iv).bytes;
    // The text is 14 bytes, so it fits one block with two bytes of padding.
    ASSERT_EQ(cipher.size(), 16u);

    struct Case {
        std::string cipher, key, iv, message;
    };
    // Each row spoils one argument and leaves the others valid. A wrong key of the right length
    // shows only through the padding, and another key could by chance produce padding that passes,
    // so the expected error depends on these exact strings.
    const Case cases[] = {
        {cipher, "short", iv, "key is 5 bytes, not 16"},
        {cipher, key, iv + "x", "initialisation vector is 17 bytes, not 16"},
        {"", key, iv, "0 bytes is not whole 16-byte blocks"},
        {cipher.substr(0, 15), key, iv, "15 bytes is not whole 16-byte blocks"},
        {cipher, "Qm7vT2rZp8LdX3wM", iv, "bad padding"},
        {std::string(16, '\0'), key, iv, "bad padding"},
    };
    for (const Case& entry : cases) {
        const Crypto::Result result = Crypto::Aes128CbcDecrypt(entry.cipher, entry.key, entry.iv);
        EXPECT_FALSE(result.Ok()) << entry.message;
        EXPECT_NE(result.error.find(entry.message), std::string::npos) << result.error;
    }
    // Encryption checks the key length too and reports it through the result.
    EXPECT_FALSE(Crypto::Aes128CbcEncrypt("x", "short", iv).Ok());
}

TEST(Crypto, Sha256AndHmacMatchThePublishedVectors) {
    EXPECT_EQ(Crypto::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Crypto::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The raw digest must be the same 32 bytes that the hex form spells out in 64 characters.
    EXPECT_EQ(Crypto::Sha256("abc"),
              FromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // RFC 4231 test cases 1 and 2.
    EXPECT_EQ(Crypto::HmacSha256Hex(std::string(20, '\x0b'), "Hi There"),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Crypto::HmacSha256Hex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(Crypto::HmacSha256("Jefe", "what do ya want for nothing?").size(), 32u);
    // Each byte takes two lowercase digits, with the leading zero kept and no sign extension for
    // 0xff.
    EXPECT_EQ(Crypto::ToHex(std::string("\x00\x7f\xff", 3)), "007fff");
}

}  // namespace
