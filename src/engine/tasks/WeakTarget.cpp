#include "engine/tasks/WeakTarget.h"

namespace engine {

WeakTarget::~WeakTarget() {
    if (m_block != nullptr) {
        m_block->alive = false;
        ReleaseBlock(m_block);
    }
}

WeakTarget::Block* WeakTarget::AcquireBlock() const {
    if (m_block == nullptr) {
        // The target holds one count of its own until it dies; the last holder frees the block.
        m_block = new Block{1, true};
    }
    ++m_block->refs;
    return m_block;
}

void WeakTarget::ReleaseBlock(Block* _block) noexcept {
    if (--_block->refs == 0) {
        delete _block;
    }
}

}  // namespace engine
