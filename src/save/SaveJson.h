#pragma once

#include <stdexcept>
#include <string>

#include "save/SaveData.h"

namespace kw {

// The one text form of the save data: compact JSON whose keys are the field names in field order,
// enumerations as their integer values. The save file and the save tool both go through here.
class SaveJson {
public:
    // Text that is not JSON, or a value of the wrong type. The message names the field by its path,
    // e.g. "m_param.m_userItems[2].m_itemId: expected an integer, found "x"".
    class Error : public std::runtime_error {
    public:
        explicit Error(const std::string& _message) : std::runtime_error(_message) {}
    };

    static std::string ToJson(const SaveData& _save);
    // Keys that are missing keep their defaults; keys we do not know are ignored. Throws
    // SaveJson::Error.
    static SaveData FromJson(const std::string& _text);
};

}  // namespace kw
