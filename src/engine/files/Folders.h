#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Where the platform keeps an application's files.
class Folders {
public:
    // The user's writable folder for the application (made when missing); empty, with a log
    // line, when the platform has none.
    static std::filesystem::path PersistentData(const std::string& _organisation,
                                                const std::string& _application);
    // The folder of the running executable; empty when the platform cannot tell.
    static std::filesystem::path Executable();
};

}  // namespace engine
