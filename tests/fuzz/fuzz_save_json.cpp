// Reads any byte string as a save file. Bad text must come out as SaveJson::Error; what is
// accepted must survive a write and a second read unchanged, or a save would drift each session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "save/SaveJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string text(reinterpret_cast<const char*>(_data), _size);
    kw::SaveData save;
    try {
        save = kw::SaveJson::FromJson(text);
    } catch (const kw::SaveJson::Error& error) {
        if (std::string_view(error.what()).empty()) {
            std::abort();  // a refusal must say why
        }
        return 0;
    }
    const std::string written = kw::SaveJson::ToJson(save);
    kw::SaveData again;
    try {
        again = kw::SaveJson::FromJson(written);
    } catch (const kw::SaveJson::Error&) {
        std::abort();  // our own output must read back
    }
    if (!(again == save) || kw::SaveJson::ToJson(again) != written) {
        std::abort();
    }
    return 0;
}
