#pragma once

#include <stdexcept>
#include <string>

namespace kw {

// A sheet row that does not hold what its table reads. The message names the sheet, the row
// (its line in the sheet), the column and what was expected; loading stops with it.
class TableError : public std::runtime_error {
public:
    explicit TableError(const std::string& _message) : std::runtime_error(_message) {}
};

}  // namespace kw
