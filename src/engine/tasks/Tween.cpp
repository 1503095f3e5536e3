/*
 * Moves a tween forward by one frame's delta time and hands the eased rate to the caller's
 * callable, until time runs out or the callable refuses.
 */
#include "engine/tasks/Tween.h"

#include <algorithm>

#include "engine/base/Curve.h"
#include "engine/tasks/FrameLoop.h"

namespace engine {

namespace {

constexpr double kTimeSlack = 1e-6;

}  // namespace

bool Tween::Step() {
    if (m_isStopped || m_time + kTimeSlack >= m_duration) {
        return true;
    }
    m_time += m_loop->DeltaTime();
    if (m_time + kTimeSlack >= m_duration) {
        m_time = std::max(m_time, m_duration);
    }
    // The duration is above the slack here, so never zero.
    double rate = std::min(m_time / m_duration, 1.0);
    if (m_curve != nullptr) {
        rate = m_curve->Evaluate(static_cast<float>(rate));
    }
    if (!m_apply(rate)) {
        m_isStopped = true;
        return true;
    }
    return false;
}

}  // namespace engine
