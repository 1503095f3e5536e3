/*
 * Runs AES-128-CBC, SHA-256 and HMAC through function pointers taken from libcrypto at run time,
 * and does Base64 and hex in plain code. Each operation that needs the library first calls Api,
 * which gives the shared function table or null with a reason. Encryption and decryption meet in
 * RunCipher and differ there only by a flag. The cipher and the Base64 decoder report failure in
 * Result::error, while the digests can only return an empty string.
 */
#include "engine/crypto/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

// The functions of libcrypto the cipher and the digests call. libcrypto is opened by the first
// save or signed request, not by the loader at every start: the first frame needs neither.
struct CryptoApi {
    // decltype takes the exact signatures from the OpenSSL headers without using the functions, so
    // these fields create no link dependency on libcrypto.
    decltype(&EVP_CIPHER_CTX_new) cipherContextNew;
    decltype(&EVP_CIPHER_CTX_free) cipherContextFree;
    decltype(&EVP_CipherInit_ex) cipherInit;
    decltype(&EVP_CipherUpdate) cipherUpdate;
    decltype(&EVP_CipherFinal_ex) cipherFinal;
    decltype(&EVP_aes_128_cbc) aes128Cbc;
    decltype(&EVP_Digest) digest;
    decltype(&EVP_sha256) sha256;
    decltype(&HMAC) hmac;
    decltype(&ERR_clear_error) clearError;
};

// Each name must be the function its field was declared from. The name is only a string, so the
// compiler cannot notice a mismatch, and the call would go through the wrong signature.
void BindCrypto(SymbolBinder& _bind, CryptoApi& _api) {
    _bind(_api.cipherContextNew, "EVP_CIPHER_CTX_new");
    _bind(_api.cipherContextFree, "EVP_CIPHER_CTX_free");
    _bind(_api.cipherInit, "EVP_CipherInit_ex");
    _bind(_api.cipherUpdate, "EVP_CipherUpdate");
    _bind(_api.cipherFinal, "EVP_CipherFinal_ex");
    _bind(_api.aes128Cbc, "EVP_aes_128_cbc");
    _bind(_api.digest, "EVP_Digest");
    _bind(_api.sha256, "EVP_sha256");
    _bind(_api.hmac, "HMAC");
    _bind(_api.clearError, "ERR_clear_error");
}

// Null with the reason ("cannot load libcrypto.so.3 (...)") when libcrypto cannot be loaded. The
// digests have no error to return, so the reason is also logged, once.
const CryptoApi* Api(std::string& _error) {
    // One table for the whole process; C++ guarantees that a function static is initialised once
    // even when threads race here.
    static LoadedLibrary<CryptoApi> library({KW_CRYPTO_LIBRARY}, &BindCrypto);
    const CryptoApi* api = library.Get(_error);
    if (api == nullptr) {
        static std::once_flag once;
        // call_once runs the lambda before it returns, so capturing _error by reference is fine.
        // The reason logged is that of the first failed call.
        std::call_once(once, [&_error] { Log::Error("Crypto: " + _error); });
    }
    return api;
}

// The free function lives in the loaded table, so the deleter has to carry the table along.
// unique_ptr skips the deleter for a null context, which covers a failed cipherContextNew.
struct CipherContextFree {
    const CryptoApi* api;
    void operator()(EVP_CIPHER_CTX* _context) const { api->cipherContextFree(_context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

const unsigned char* Data(std::string_view _bytes) {
    return reinterpret_cast<const unsigned char*>(_bytes.data());
}

// OpenSSL keeps its errors in a per-thread queue; we report our own text and leave the queue
// empty, so that a stale entry never shows up in somebody else's error check (libcurl reads it).
std::string Failure(const CryptoApi& _api, const std::string& _what) {
    _api.clearError();
    return _what;
}

// The cipher call takes bare pointers for key and vector and reads 16 bytes from each, so a
// shorter string would be read past its end.
std::string CheckKeyAndIv(std::string_view _key, std::string_view _iv) {
    if (_key.size() != Crypto::kAes128KeySize) {
        return "AES-128 key is " + std::to_string(_key.size()) + " bytes, not 16";
    }
    if (_iv.size() != Crypto::kAesBlockSize) {
        return "AES initialisation vector is " + std::to_string(_iv.size()) + " bytes, not 16";
    }
    return {};
}

// One pass of the cipher in either direction. The output is sized for the input plus one block,
// the most that padding can add.
Crypto::Result RunCipher(std::string_view _input, std::string_view _key, std::string_view _iv,
                         bool _encrypt) {
    Crypto::Result result;
    // Sizes are checked before Api, so a wrong key length is reported as such even where libcrypto
    // cannot be loaded.
    result.error = CheckKeyAndIv(_key, _iv);
    if (!result.Ok()) {
        return result;
    }
    // OpenSSL counts these lengths in int. Keeping one block below INT_MAX lets both the input
    // size and the padded output size fit.
    if (_input.size() > static_cast<size_t>(INT_MAX) - Crypto::kAesBlockSize) {
        result.error = "AES: input of " + std::to_string(_input.size()) + " bytes is too long";
        return result;
    }
    std::string unavailable;
    const CryptoApi* api = Api(unavailable);
    if (api == nullptr) {
        result.error = "AES: " + unavailable;
        return result;
    }
    CipherContext context(api->cipherContextNew(), CipherContextFree{api});
    if (!context) {
        result.error = Failure(*api, "AES: cannot make a cipher context");
        return result;
    }
    // The null is the engine argument, meaning the default implementation. Padding is on by
    // default in a new context, so nothing has to enable it.
    if (api->cipherInit(context.get(), api->aes128Cbc(), nullptr, Data(_key), Data(_iv),
                        _encrypt ? 1 : 0) != 1) {
        result.error = Failure(*api, "AES: cannot set up AES-128-CBC");
        return result;
    }
    std::string output(_input.size() + Crypto::kAesBlockSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (api->cipherUpdate(context.get(), out, &written, Data(_input),
                          static_cast<int>(_input.size())) != 1) {
        result.error = Failure(*api, "AES: the cipher refused the data");
        return result;
    }
    // Update writes whole blocks and holds back the rest for Final, which must therefore continue
    // at out + written. Encrypting 20 bytes gives 16 from Update and 16 from Final; decrypting
    // those 32 gives 16 and then 4.
    int last = 0;
    // When decrypting, this is where the padding is checked, after Update has already produced
    // output. That output sits in the local string and is dropped on failure, so the caller gets
    // no partial text.
    if (api->cipherFinal(context.get(), out + written, &last) != 1) {
        result.error = Failure(*api, "AES: bad padding (wrong key or damaged data)");
        return result;
    }
    // The buffer was sized for the worst case; cut it to what was written, 32 of 36 bytes in the
    // 20-byte example.
    output.resize(static_cast<size_t>(written) + static_cast<size_t>(last));
    result.bytes = std::move(output);
    return result;
}

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of each byte, or -1 for a byte outside the alphabet.
constexpr std::array<int8_t, 256> MakeBase64Values() {
    std::array<int8_t, 256> values{};
    for (auto& value : values) {
        value = -1;
    }
    // Stops at 64 to leave out the terminating NUL of the alphabet string, which would otherwise
    // make byte 0 a valid character.
    for (int index = 0; index < 64; ++index) {
        values[static_cast<unsigned char>(kBase64Alphabet[index])] = static_cast<int8_t>(index);
    }
    return values;
}
constexpr std::array<int8_t, 256> kBase64Values = MakeBase64Values();

std::string DescribeByte(unsigned char _byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "byte 0x";
    text += kHex[_byte >> 4];
    text += kHex[_byte & 0x0f];
    // Only visible ASCII is also shown as a character: '*' reads "byte 0x2a '*'", while a line
    // feed stays "byte 0x0a".
    if (_byte >= 0x21 && _byte < 0x7f) {
        text += std::string(" '") + static_cast<char>(_byte) + "'";
    }
    return text;
}

}  // namespace

Crypto::Result Crypto::Aes128CbcEncrypt(std::string_view _plain, std::string_view _key,
                                        std::string_view _iv) {
    return RunCipher(_plain, _key, _iv, true);
}

Crypto::Result Crypto::Aes128CbcDecrypt(std::string_view _cipher, std::string_view _key,
                                        std::string_view _iv) {
    // Zero is a multiple of 16, so empty input needs its own test; even an empty plain text
    // encrypts to one full block.
    if (_cipher.empty() || _cipher.size() % kAesBlockSize != 0) {
        Result result;
        result.error = "AES: cipher text of " + std::to_string(_cipher.size()) +
                       " bytes is not whole 16-byte blocks";
        return result;
    }
    return RunCipher(_cipher, _key, _iv, false);
}

std::string Crypto::Base64Encode(std::string_view _bytes) {
    std::string text;
    // Rounds up to whole groups of three: 4 bytes reserve 6 / 3 * 4 = 8 characters.
    text.reserve((_bytes.size() + 2) / 3 * 4);
    size_t index = 0;
    for (; index + 3 <= _bytes.size(); index += 3) {
        // Three bytes form 24 bits, cut into four 6-bit indexes: "Man" is 0x4d616e, giving 19, 22,
        // 5, 46, or "TWFu". The casts to unsigned char keep bytes from 0x80 up from being
        // sign-extended over their neighbours.
        const uint32_t group =
            (static_cast<uint32_t>(static_cast<unsigned char>(_bytes[index])) << 16) |
            (static_cast<uint32_t>(static_cast<unsigned char>(_bytes[index + 1])) << 8) |
            static_cast<unsigned char>(_bytes[index + 2]);
        text += kBase64Alphabet[(group >> 18) & 0x3f];
        text += kBase64Alphabet[(group >> 12) & 0x3f];
        text += kBase64Alphabet[(group >> 6) & 0x3f];
        text += kBase64Alphabet[group & 0x3f];
    }
    const size_t rest = _bytes.size() - index;
    // One or two bytes are left. They keep their place at the top of the group with zeros below,
    // so "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (rest > 0) {
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(_bytes[index])) << 16;
        if (rest == 2) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(_bytes[index + 1])) << 8;
        }
        text += kBase64Alphabet[(group >> 18) & 0x3f];
        text += kBase64Alphabet[(group >> 12) & 0x3f];
        text += rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3f] : '=';
        text += '=';
    }
    return text;
}

Crypto::Result Crypto::Base64Decode(std::string_view _text) {
    Result result;
    if (_text.size() % 4 != 0) {
        result.error =
            "not Base64: length " + std::to_string(_text.size()) + " is not a multiple of 4";
        return result;
    }
    // Padding: up to two '=' at the very end; everything before them is of the alphabet.
    size_t padding = 0;
    // Stops at two, so a third '=' counts as data and the loop below rejects it. Empty text passes
    // with no padding and decodes to no bytes.
    while (padding < 2 && padding < _text.size() && _text[_text.size() - 1 - padding] == '=') {
        ++padding;
    }
    const size_t data = _text.size() - padding;
    for (size_t index = 0; index < data; ++index) {
        const auto byte = static_cast<unsigned char>(_text[index]);
        if (kBase64Values[byte] < 0) {
            result.error =
                "not Base64: " + (byte == '=' ? std::string("padding '='") : DescribeByte(byte)) +
                " at offset " + std::to_string(index);
            return result;
        }
    }
    std::string bytes;
    bytes.reserve(data / 4 * 3 + 2);
    uint32_t group = 0;
    int bits = 0;
    for (size_t index = 0; index < data; ++index) {
        // Old bits run off the top of group harmlessly, since at most the lowest 12 are still
        // needed. For "TQ==", 19 and 16 make 0x4d0 with 12 bits; the upper 8 are 0x4d, "M", and 4
        // zero bits remain.
        group = (group << 6) |
                static_cast<uint32_t>(kBase64Values[static_cast<unsigned char>(_text[index])]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xff);
        }
    }
    // What padding leaves over must be zero, or two texts would decode to the same bytes.
    if (bits > 0 && (group & ((1u << bits) - 1)) != 0) {
        result.error = "not Base64: bad padding (stray bits before '=' at offset " +
                       std::to_string(data) + ")";
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

std::string Crypto::Sha256(std::string_view _bytes) {
    std::string unavailable;
    const CryptoApi* api = Api(unavailable);
    if (api == nullptr) {
        return {};
    }
    std::string digest(kSha256Size, '\0');
    unsigned int size = 0;
    // A one-shot digest with a built-in algorithm cannot fail short of running out of memory.
    if (api->digest(_bytes.data(), _bytes.size(), reinterpret_cast<unsigned char*>(digest.data()),
                    &size, api->sha256(), nullptr) != 1 ||
        size != kSha256Size) {
        api->clearError();
        return {};
    }
    return digest;
}

std::string Crypto::Sha256Hex(std::string_view _bytes) {
    // A failed digest is empty and so is its hex form, so callers can test either for failure.
    return ToHex(Sha256(_bytes));
}

std::string Crypto::HmacSha256(std::string_view _key, std::string_view _data) {
    std::string unavailable;
    const CryptoApi* api = Api(unavailable);
    if (api == nullptr) {
        return {};
    }
    std::string mac(kSha256Size, '\0');
    unsigned int size = 0;
    // HMAC takes the key length as an int, so this test must come first: it stops the evaluation
    // before the cast below could cut the length.
    if (_key.size() > static_cast<size_t>(INT_MAX) ||
        api->hmac(api->sha256(), _key.data(), static_cast<int>(_key.size()), Data(_data),
                  _data.size(), reinterpret_cast<unsigned char*>(mac.data()), &size) == nullptr ||
        size != kSha256Size) {
        api->clearError();
        return {};
    }
    return mac;
}

std::string Crypto::HmacSha256Hex(std::string_view _key, std::string_view _data) {
    return ToHex(HmacSha256(_key, _data));
}

std::string Crypto::Unavailable() {
    std::string error;
    // Only the reason matters here. The call still opens the library and, on failure, logs like
    // any other use.
    Api(error);
    return error;
}

std::string Crypto::ToHex(std::string_view _bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(_bytes.size() * 2);
    for (char byte : _bytes) {
        // Without the cast a byte from 0x80 up could be negative, and the shift would index before
        // the table.
        const auto value = static_cast<unsigned char>(byte);
        text += kHex[value >> 4];
        text += kHex[value & 0x0f];
    }
    return text;
}

}  // namespace engine
