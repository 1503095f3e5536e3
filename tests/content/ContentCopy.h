#pragma once

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kwtest {

// A copy of the game's real content folder in a temporary folder, to build, lint or break.
class ContentCopy {
public:
    ContentCopy();

    // The content folder of the copy (holds master/).
    std::filesystem::path Source() const { return m_dir.Path() / "content"; }
    // A scratch folder beside it, for build output.
    std::filesystem::path Scratch(const std::string& _name) const { return m_dir.Path() / _name; }
    // The file as messages name it: the copy's path of master/<_relative>.
    std::string File(const std::string& _relative) const;

    // Replaces the first occurrence of _from in master/<_relative>; fails the test when the
    // text is not there, so a case never passes by breaking nothing.
    void Replace(const std::string& _relative, const std::string& _from, const std::string& _to);
    void Write(const std::string& _relative, const std::string& _text) const;
    std::string Read(const std::string& _relative) const;

private:
    TempDir m_dir;
};

}  // namespace kwtest
