#pragma once

#include <type_traits>
#include <utility>

#include "engine/tasks/WeakTarget.h"

namespace engine {

// A reference that knows when its object is gone: what a callback that may outlive its target
// holds instead of a raw `this`.
//   engine::WeakRef self(this);                 // this derives from WeakTarget
//   engine::WeakRef self(this, m_lifetime);     // or holds a WeakTarget member
//   ... later: if (auto* node = self.Get()) { node->Done(); }
template <class T>
class WeakRef {
public:
    WeakRef() noexcept = default;
    // A template so that the base-class test waits until the constructor is used: members of
    // type WeakRef<Incomplete> must not need T's definition.
    template <class U = T>
    requires std::is_base_of_v<WeakTarget, std::remove_cv_t<U>>
    explicit WeakRef(U* _object) : WeakRef(_object, static_cast<const WeakTarget*>(_object)) {}
    WeakRef(T* _object, const WeakTarget* _lifetime)
        : m_object(_object),
          m_block(_object != nullptr && _lifetime != nullptr ? _lifetime->AcquireBlock()
                                                             : nullptr) {}
    WeakRef(T* _object, const WeakTarget& _lifetime) : WeakRef(_object, &_lifetime) {}

    WeakRef(const WeakRef& _other) noexcept : m_object(_other.m_object), m_block(_other.m_block) {
        if (m_block != nullptr) {
            ++m_block->refs;
        }
    }
    WeakRef(WeakRef&& _other) noexcept
        : m_object(std::exchange(_other.m_object, nullptr)),
          m_block(std::exchange(_other.m_block, nullptr)) {}
    WeakRef& operator=(WeakRef _other) noexcept {
        std::swap(m_object, _other.m_object);
        std::swap(m_block, _other.m_block);
        return *this;
    }
    ~WeakRef() { Reset(); }

    bool IsAlive() const noexcept { return m_block != nullptr && m_block->alive; }
    // The object, or null once it is gone.
    T* Get() const noexcept { return IsAlive() ? m_object : nullptr; }
    explicit operator bool() const noexcept { return IsAlive(); }

    void Reset() noexcept {
        if (m_block != nullptr) {
            WeakTarget::ReleaseBlock(std::exchange(m_block, nullptr));
        }
        m_object = nullptr;
    }

private:
    T* m_object = nullptr;
    WeakTarget::Block* m_block = nullptr;
};

template <class T>
WeakRef(T*) -> WeakRef<T>;
template <class T>
WeakRef(T*, const WeakTarget&) -> WeakRef<T>;

}  // namespace engine
