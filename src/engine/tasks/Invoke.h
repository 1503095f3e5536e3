#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// Completion callbacks are optional: an absent one is skipped.
template <class... Params, class... Args>
void Invoke(const std::function<void(Params...)>& _callback, Args&&... _args) {
    if (_callback) {
        _callback(std::forward<Args>(_args)...);
    }
}

// For callbacks with a result: nothing when the callback is absent.
template <class Result, class... Params, class... Args>
requires(!std::is_void_v<Result> && !std::is_reference_v<Result>) std::optional<Result> Invoke(
    const std::function<Result(Params...)>& _callback, Args&&... _args) {
    if (_callback) {
        return _callback(std::forward<Args>(_args)...);
    }
    return std::nullopt;
}

}  // namespace engine
