/*
 * Reads cue sheets from JSON, writes them back and finds cues by id. Parse fills a local sheet
 * through Add, which refuses an id already present, and hands it to the caller only when the whole
 * text has passed; the first Error ends the parse with one message naming the file. KindName
 * writes the same two words that Parse accepts for a kind.
 */
#include "engine/audio/CueSheet.h"

#include <algorithm>

#include "engine/files/detail/JsonFields.h"

namespace engine {

using namespace detail;

namespace {

// An absent key gives the fallback, but a key that is present must fit: a volume of 1.5 is an
// error and is not clamped to 1.
double Number(const Json& _object, const std::string& _path, const char* _key, double _fallback) {
    const auto found = _object.find(_key);
    if (found == _object.end()) {
        return _fallback;
    }
    if (!found->is_number() || found->get<double>() < 0.0 || found->get<double>() > 1.0) {
        throw Error(_path + "/" + _key + ": expected a number from 0 to 1, found " + found->dump());
    }
    return found->get<double>();
}

bool Bool(const Json& _object, const std::string& _path, const char* _key, bool _fallback) {
    const auto found = _object.find(_key);
    if (found == _object.end()) {
        return _fallback;
    }
    // Numbers do not pass for booleans, so a loop of 1 is refused.
    if (!found->is_boolean()) {
        throw Error(_path + "/" + _key + ": expected true or false, found " + found->dump());
    }
    return found->get<bool>();
}

const char* KindName(CueSheet::Kind _kind) {
    return _kind == CueSheet::Kind::MUSIC ? "music" : "effect";
}

}  // namespace

bool CueSheet::Parse(std::string_view _text, const std::string& _fileName, CueSheet& _sheet,
                     std::string& _error) {
    try {
        const Json document = ParseDocument(_text);
        ExpectObject(document, "");
        CueSheet sheet;
        sheet.m_name = String(document, "", "name");
        const Json& cues = Array(document, "", "cues");
        for (size_t i = 0; i < cues.size(); ++i) {
            const std::string path = "/cues/" + std::to_string(i);
            const Json& item = cues[i];
            ExpectObject(item, path);
            Cue cue;
            // The range keeps ids at 0 or more, which leaves -1 free to mean no cue, as in an
            // empty AudioPlayback. The upper limit is the largest 32-bit int.
            cue.id = Integer(item, path, "id", 0, 0x7FFFFFFF);
            const auto name = item.find("name");
            if (name != item.end()) {
                if (!name->is_string()) {
                    throw Error(path + "/name: expected a string, found " + TypeName(*name));
                }
                cue.name = name->get<std::string>();
            }
            cue.file = String(item, path, "file");
            const std::string kind = String(item, path, "kind");
            if (kind == "music") {
                cue.kind = Kind::MUSIC;
            } else if (kind == "effect") {
                cue.kind = Kind::EFFECT;
            } else {
                throw Error(path + "/kind: expected \"music\" or \"effect\", found \"" + kind +
                            "\"");
            }
            cue.volume = Number(item, path, "volume", 1.0);
            cue.loop = Bool(item, path, "loop", false);
            // If the third cue repeats id 5, the message reads /cues/2/id: cue id 5 is used twice.
            if (!sheet.Add(cue)) {
                throw Error(path + "/id: cue id " + std::to_string(cue.id) + " is used twice");
            }
        }
        _sheet = std::move(sheet);
        return true;
    } catch (const Error& error) {
        _error = _fileName + ": " + error.what();
        return false;
    }
}

std::string CueSheet::ToJson() const {
    Json cues = Json::array();
    for (const Cue& cue : m_cues) {
        Json item;
        item["id"] = cue.id;
        item["name"] = cue.name;
        item["file"] = cue.file;
        item["kind"] = KindName(cue.kind);
        // Volume and loop are written even when the text that was read left them out; such a cue
        // comes back with 1.0 and false spelled out.
        item["volume"] = cue.volume;
        item["loop"] = cue.loop;
        cues.push_back(std::move(item));
    }
    Json document;
    document["name"] = m_name;
    document["cues"] = std::move(cues);
    return document.dump(2) + "\n";
}

// The pointer leads into m_cues, so adding a cue or replacing the sheet can make it invalid.
const CueSheet::Cue* CueSheet::Find(int _id) const {
    const auto found = std::find_if(m_cues.begin(), m_cues.end(),
                                    [_id](const Cue& _cue) { return _cue.id == _id; });
    return found == m_cues.end() ? nullptr : &*found;
}

bool CueSheet::Add(Cue _cue) {
    if (Find(_cue.id) != nullptr) {
        return false;
    }
    m_cues.push_back(std::move(_cue));
    return true;
}

}  // namespace engine
