#pragma once

#include <string>

#include "engine/base/Log.h"
#include "engine/tasks/WeakRef.h"

namespace kw {

// The single-instance accessor of the few objects the whole program reaches (the root services,
// the screen stack). The object registers itself when it is made; Instance() gives it for as long
// as it lives, and otherwise writes "<type> is nothing" and gives null.
template <class T>
class SingletonComponent {
public:
    static T* Instance() {
        T* found = instance.Get();
        if (found == nullptr) {
            engine::Log::Error(std::string(T::kTypeName) + " is nothing");
        }
        return found;
    }
    // Null without the log line, for code that may run before or after the object.
    static T* TryInstance() { return instance.Get(); }

protected:
    // The newest object wins: there is at most one live object of each type, and a test that
    // makes a second one after the first has gone must find the second.
    static void Register(T* _self) { instance = engine::WeakRef<T>(_self); }

private:
    static inline engine::WeakRef<T> instance;
};

}  // namespace kw
