/*
 * Turns the audio configuration's JSON text into an AudioConfig and back. Parsing checks one field
 * after another and stops at the first Error thrown, which becomes a message with the file name in
 * front. Sheet names must be unique because AudioSystem looks a sheet up by name alone and takes
 * the first match.
 */
#include "engine/audio/AudioConfig.h"

#include "engine/files/detail/JsonFields.h"

namespace engine {

using namespace detail;

bool AudioConfig::Parse(std::string_view _text, const std::string& _fileName, AudioConfig& _config,
                        std::string& _error) {
    try {
        const Json document = ParseDocument(_text);
        ExpectObject(document, "");
        AudioConfig config;
        config.name = String(document, "", "name");
        if (document.contains("voices")) {
            config.voices = Integer(document, "", "voices", 1, 256);
        }
        const Json& sheets = Array(document, "", "cueSheets");
        for (size_t i = 0; i < sheets.size(); ++i) {
            const std::string path = "/cueSheets/" + std::to_string(i);
            ExpectObject(sheets[i], path);
            SheetFile sheet{String(sheets[i], path, "name"), String(sheets[i], path, "file")};
            // When the first two entries are both named SE, the second fails with the path
            // /cueSheets/1/name.
            for (const SheetFile& earlier : config.cueSheets) {
                if (earlier.name == sheet.name) {
                    throw Error(path + "/name: cue sheet \"" + sheet.name + "\" is listed twice");
                }
            }
            config.cueSheets.push_back(std::move(sheet));
        }
        // Assigned only after the checks have passed, so a failed parse leaves the caller's
        // _config as it was.
        _config = std::move(config);
        return true;
    } catch (const Error& error) {
        _error = _fileName + ": " + error.what();
        return false;
    }
}

std::string AudioConfig::ToJson() const {
    Json sheets = Json::array();
    for (const SheetFile& sheet : cueSheets) {
        Json item;
        item["name"] = sheet.name;
        item["file"] = sheet.file;
        sheets.push_back(std::move(item));
    }
    Json document;
    document["name"] = name;
    document["voices"] = voices;
    document["cueSheets"] = std::move(sheets);
    return document.dump(2) + "\n";
}

}  // namespace engine
