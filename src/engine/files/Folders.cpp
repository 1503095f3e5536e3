/*
 * Asks SDL for two platform folders and copies each answer into a std::filesystem::path. SDL
 * allocates both strings, so each is given back with SDL_free once copied.
 */
#include "engine/files/Folders.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

std::filesystem::path Folders::PersistentData(const std::string& _organisation,
                                              const std::string& _application) {
    char* path = SDL_GetPrefPath(_organisation.c_str(), _application.c_str());
    if (path == nullptr) {
        Log::Error(std::string("Folders: no persistent data folder (") + SDL_GetError() + ")");
        return {};
    }
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

std::filesystem::path Folders::Executable() {
    char* path = SDL_GetBasePath();
    // Unlike PersistentData this logs nothing, so the empty path is the caller's one sign of
    // failure.
    if (path == nullptr) {
        return {};
    }
    std::filesystem::path result(path);
    SDL_free(path);
    return result;
}

}  // namespace engine
