#pragma once

namespace engine {

// Something a callback may outlive. Derive from it or hold one as a member; WeakRef then tells
// whether the object is still there. The shared block is made on the first WeakRef only, so
// objects nobody refers to weakly pay one null pointer.
class WeakTarget {
public:
    // One thread only (the frame loop's), so plain counters do.
    struct Block {
        int refs = 0;
        bool alive = true;
    };

    WeakTarget() noexcept = default;
    // A copy is a new object with weak references of its own.
    WeakTarget(const WeakTarget&) noexcept {}
    WeakTarget& operator=(const WeakTarget&) noexcept { return *this; }
    ~WeakTarget();

    // The block that WeakRef shares, made on demand and counted once for the caller.
    Block* AcquireBlock() const;
    static void ReleaseBlock(Block* _block) noexcept;

private:
    mutable Block* m_block = nullptr;
};

}  // namespace engine
