/*
 * Loads a library through SDL, trying names in order, and looks up its functions. The destructor
 * and a later successful Open unload the held handle unless KeepOpen was called.
 */
#include "engine/platform/SharedLibrary.h"

#include <SDL.h>
#include <SDL_loadso.h>

namespace engine {

SharedLibrary::~SharedLibrary() {
    if (m_handle != nullptr && !m_keep) {
        SDL_UnloadObject(m_handle);
    }
}

bool SharedLibrary::Open(const std::vector<std::string>& _fileNames, std::string& _error) {
    std::string tried;
    std::string reason = "no file name to try";
    for (const std::string& name : _fileNames) {
        if (void* handle = SDL_LoadObject(name.c_str())) {
            // The old library goes only after a new one has loaded, so a failed Open leaves the
            // current one usable.
            if (m_handle != nullptr && !m_keep) {
                SDL_UnloadObject(m_handle);
            }
            m_handle = handle;
            m_keep = false;
            m_fileName = name;
            return true;
        }
        reason = SDL_GetError();
        tried += (tried.empty() ? "" : " or ") + name;
    }
    _error =
        "cannot load " + (tried.empty() ? std::string("a library") : tried) + " (" + reason + ")";
    return false;
}

void* SharedLibrary::Function(const char* _name, std::string& _error) const {
    void* address = m_handle != nullptr ? SDL_LoadFunction(m_handle, _name) : nullptr;
    if (address == nullptr) {
        // Written only on failure: SymbolBinder takes a still empty error to mean that every name
        // so far was found.
        _error = (m_fileName.empty() ? std::string("no library") : m_fileName) + ": no function " +
                 _name;
    }
    return address;
}

}  // namespace engine
