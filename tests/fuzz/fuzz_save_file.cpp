// Reads any byte string as the content of a save file, and also as the cipher text inside one.
// A file that is refused must say why; one that is accepted must encode back to a file that
// reads the same; Base64 that decodes must be the one text that encodes to those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"
#include "save/SaveJson.h"
#include "save/UserData.h"

namespace {

void CheckFile(const kw::UserData& _userData, const std::string& _file) {
    const kw::UserData::Decoded decoded = _userData.Decode(_file);
    if (!decoded.save) {
        if (decoded.error.empty()) {
            std::abort();  // a refusal must say why
        }
        return;
    }
    const kw::UserData::Decoded again = _userData.Decode(_userData.Encode(*decoded.save));
    if (!again.save || !(*again.save == *decoded.save)) {
        std::abort();  // our own file must read back
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string bytes(reinterpret_cast<const char*>(_data), _size);
    const kw::UserData userData(std::filesystem::path("/unused"));

    const engine::Crypto::Result base64 = engine::Crypto::Base64Decode(bytes);
    if (base64.Ok() && engine::Crypto::Base64Encode(base64.bytes) != bytes) {
        std::abort();  // two texts for the same bytes
    }
    CheckFile(userData, bytes);
    CheckFile(userData, engine::Crypto::Base64Encode(bytes));
    // Plain text through the real cipher: the JSON reader's refusals and acceptances.
    CheckFile(userData, userData.Encrypt(bytes));
    return 0;
}
