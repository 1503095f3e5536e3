#pragma once

#include <string>
#include <string_view>

namespace engine {

// The few cryptographic pieces the game needs: the save file's cipher and text form, and the
// digests that request signing is built from. Bytes travel as std::string (any byte value);
// nothing here keeps state between calls. The cipher and the digests run on libcrypto, which the
// first of them opens: when it cannot be loaded, the cipher's error names the library and the
// digests are empty (with the reason logged once).
class Crypto {
public:
    static constexpr size_t kAes128KeySize = 16;
    static constexpr size_t kAesBlockSize = 16;
    static constexpr size_t kSha256Size = 32;

    // Bytes, or the reason there are none. `error` is empty on success (the bytes may then be
    // empty too).
    struct Result {
        std::string bytes;
        std::string error;

        bool Ok() const { return error.empty(); }
    };

    // AES-128 in CBC mode with PKCS#7 padding. _key and _iv must be 16 bytes each; any other
    // length is an error. Encryption always adds padding (1 to 16 bytes), so the cipher text
    // is whole blocks and at least one block long. Also an error when libcrypto cannot be
    // loaded: never take an empty result for a cipher text.
    static Result Aes128CbcEncrypt(std::string_view _plain, std::string_view _key,
                                   std::string_view _iv);
    // Errors: a cipher text that is empty or not whole blocks, and a padding that does not
    // check (the usual sign of a wrong key or damaged data).
    static Result Aes128CbcDecrypt(std::string_view _cipher, std::string_view _key,
                                   std::string_view _iv);

    // Standard Base64 (A-Z a-z 0-9 + /, '=' padding), one line with no line end.
    static std::string Base64Encode(std::string_view _bytes);
    // The strict reverse of Base64Encode: the length must be a multiple of 4, every character
    // must be of the alphabet (white space and line breaks included are errors), '=' may only
    // end the text (at most two), and the bits that padding leaves over must be zero. Errors
    // name the offset of the first bad character.
    static Result Base64Decode(std::string_view _text);

    // SHA-256 of _bytes: 32 raw bytes, or 64 lower-case hex digits; empty without libcrypto.
    static std::string Sha256(std::string_view _bytes);
    static std::string Sha256Hex(std::string_view _bytes);
    // HMAC-SHA-256 of _data under _key (any length): 32 raw bytes, or 64 lower-case hex digits;
    // empty without libcrypto.
    static std::string HmacSha256(std::string_view _key, std::string_view _data);
    static std::string HmacSha256Hex(std::string_view _key, std::string_view _data);

    // Empty when the cipher and the digests can run (opening libcrypto if it is not yet); else
    // why not ("cannot load libcrypto.so.3 (...)").
    static std::string Unavailable();

    // Lower-case hex digits of _bytes, two per byte.
    static std::string ToHex(std::string_view _bytes);
};

}  // namespace engine
