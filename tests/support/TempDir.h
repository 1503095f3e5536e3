#pragma once

#include <filesystem>
#include <string>

namespace kwtest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Writes a text file (creating folders) and returns its path.
    std::filesystem::path Write(const std::string& _relative, const std::string& _content) const;

private:
    std::filesystem::path m_path;
};

}  // namespace kwtest
