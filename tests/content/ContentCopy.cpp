/*
 * Copies the content folder under KW_SOURCE_DIR into a temporary folder and reads and edits files
 * there, so a test can break a sheet without touching the real one. Relative paths are taken from
 * master/.
 */
#include "ContentCopy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kwtest {

namespace fs = std::filesystem;

ContentCopy::ContentCopy() {
    fs::copy(fs::path(KW_SOURCE_DIR) / "content", Source(), fs::copy_options::recursive);
}

std::string ContentCopy::File(const std::string& _relative) const {
    return (Source() / "master" / _relative).string();
}

std::string ContentCopy::Read(const std::string& _relative) const {
    std::ifstream in(Source() / "master" / _relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ContentCopy::Write(const std::string& _relative, const std::string& _text) const {
    const fs::path path = Source() / "master" / _relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << _text;
}

void ContentCopy::Replace(const std::string& _relative, const std::string& _from,
                          const std::string& _to) {
    std::string text = Read(_relative);
    const size_t at = text.find(_from);
    // A failed ASSERT leaves only Replace: the sheet stays unwritten and the calling test runs on,
    // already marked as failed.
    ASSERT_NE(at, std::string::npos) << _relative << " does not contain \"" << _from << "\"";
    text.replace(at, _from.size(), _to);
    Write(_relative, text);
}

}  // namespace kwtest
