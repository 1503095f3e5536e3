#pragma once

#include <string>

#include "engine/files/Csv.h"

namespace kwtest {

// A sheet parsed from CSV text written in a test (the first row is the header). Fails the
// current test when the text does not parse.
engine::CsvSheet Sheet(const std::string& _name, const std::string& _csvText);

// Message of the TableError that loading _sheet into a fresh T throws, or "" when it loads.
template <class T>
std::string LoadError(const engine::CsvSheet& _sheet) {
    T table;
    try {
        table.Load(_sheet);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

}  // namespace kwtest
