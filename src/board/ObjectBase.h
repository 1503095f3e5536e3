#pragma once

#include <cstdint>
#include <memory>

#include "data/Grid.h"
#include "engine/scene/Component.h"

namespace kw {

// Base of everything that stands on the board: a component of the object's node holding its
// identity record; the drawn side is added by the character classes.
class ObjectBase : public engine::Component {
public:
    // The row id of the object in its kind's table and the cell it stands on. The record is
    // shared between the object and whoever built it, so a move is seen by both.
    class BasicData {
    public:
        BasicData(int32_t _id, kw::Grid _grid) : m_id(_id), m_grid(_grid) {}
        BasicData(const BasicData& _data) = default;
        BasicData& operator=(const BasicData& _data) = default;

        int32_t Id() const { return m_id; }
        void SetId(int32_t _id) { m_id = _id; }
        kw::Grid Grid() const { return m_grid; }
        void SetGrid(kw::Grid _grid) { m_grid = _grid; }

    private:
        int32_t m_id = 0;
        kw::Grid m_grid;
    };

    ~ObjectBase() override;
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // The object's record; null until SetupObject.
    const std::shared_ptr<BasicData>& Basic() const { return m_basic; }

protected:
    ObjectBase() = default;
    void SetupObject(std::shared_ptr<BasicData> _basic) { m_basic = std::move(_basic); }

private:
    std::shared_ptr<BasicData> m_basic;
};

}  // namespace kw
