#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Out of line, so the compiler does not pair the inlined malloc and free against new and delete.
[[gnu::noinline]] void* operator new(std::size_t _size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(_size == 0 ? 1 : _size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* _memory) noexcept {
    std::free(_memory);
}
[[gnu::noinline]] void operator delete(void* _memory, std::size_t) noexcept {
    std::free(_memory);
}

namespace kwbench {

long AllocationCount() {
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace kwbench
