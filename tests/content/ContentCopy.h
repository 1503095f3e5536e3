#pragma once

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace kwtest {

// A content folder in a temporary folder, to build, lint or break: a copy of the game's real
// content, or a small one of its own.
class ContentCopy {
public:
    // A copy of the game's real content folder.
    ContentCopy();

    // A small master folder of its own (MiniContent.cpp) with a few rows per table that
    // reference each other: it lints clean, so a case can break one cell and find the one rule
    // it breaks at a row the test itself wrote. With _art, the real art recipes come along, so
    // the art build can draw the animations its rows name.
    struct Mini {
        bool art = false;
    };
    explicit ContentCopy(Mini _mini);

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
