/*
 * Returns the icon at a zero-based position as a pointer into m_datas, valid only while this list
 * stays unchanged.
 */
#include "data/IconData.h"

#include "engine/base/Log.h"

namespace kw {

const IconData::Data* IconData::At(int32_t _index) const {
    if (_index < 0 || static_cast<std::size_t>(_index) >= m_datas.size()) {
        engine::Log::Error("Not Found:index = " + std::to_string(_index));
        return nullptr;
    }
    return &m_datas[static_cast<std::size_t>(_index)];
}

}  // namespace kw
