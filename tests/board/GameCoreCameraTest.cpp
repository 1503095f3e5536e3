/*
 * Checks how the game core moves, zooms and shakes its cameras, whether the request comes from a
 * scenario command, a character's camera event or a step of the player. The fixture starts a board
 * with the player on (10,10); each test issues a command, advances frames and reads the main
 * camera's local position and orthographic size. Cells are 96 units wide with y negated, so the
 * view starts at (960, -960).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/GameCore.h"
#include "board/GameCoreTestKit.h"
#include "engine/base/Log.h"

namespace kw {
namespace {

using kwtest::GameCoreBoard;
using SpeedType = GameCommonFunc::MoveParam::SpeedType;

class GameCoreCameraTest : public ::testing::Test {
protected:
    GameCoreCameraTest() {
        // Set before Start, because the tests count on the view resting over this cell from the
        // first frame.
        m_game.m_player->m_grid = {10, 10};
        m_game.Start();
    }
    engine::Vector3 CameraPosition() { return m_game.MainCamera().GetNode().LocalPosition(); }
    float CameraSize() { return m_game.MainCamera().OrthographicSize(); }

    GameCoreBoard m_game;
};

TEST_F(GameCoreCameraTest, AZoomWithoutMovingEasesOverItsDuration) {
    bool done = false;
    // A cell of -1, -1 keeps the position, so only the size eases, here from 720 to 360 over one
    // second, or 60 frames. About halfway, after 29 frames, it is near 540.
    m_game.m_core->SetupScenarioCamera({"move", "-1", "-1", "360", "1"}, [&] { done = true; });
    m_game.m_board.Frames(29);
    EXPECT_NEAR(CameraSize(), 540.0f, 1.0f);
    EXPECT_EQ(CameraPosition().x, 960.0f);
    EXPECT_EQ(CameraPosition().y, -960.0f);
    EXPECT_FALSE(done);
    m_game.m_board.Frames(31);
    EXPECT_TRUE(done);
    for (const engine::Camera* camera : m_game.m_core->CameraList()) {
        EXPECT_EQ(camera->OrthographicSize(), 360.0f);
    }
}

TEST_F(GameCoreCameraTest, AMoveToWhereTheViewIsFinishesAtOnceAndNoDurationJumps) {
    bool done = false;
    // Cell and size both equal the current view, so the callback fires inside the call despite the
    // duration of 2.
    m_game.m_core->SetupScenarioCamera({"move", "10", "10", "720", "2"}, [&] { done = true; });
    EXPECT_TRUE(done);

    done = false;
    m_game.m_core->SetupScenarioCamera({"move", "3", "4", "500", "0"}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(CameraPosition().x, 288.0f);
    EXPECT_EQ(CameraPosition().y, -384.0f);
    EXPECT_EQ(CameraSize(), 500.0f);
    // The front layer takes the negated camera position: cell (3,4) puts the camera at (288, -384)
    // and the layer at (-288, 384).
    EXPECT_EQ(m_game.m_front->LocalPosition().x, -288.0f);
    EXPECT_EQ(m_game.m_front->LocalPosition().y, 384.0f);
    EXPECT_EQ(m_game.m_center->LocalPosition().x, 288.0f);

    // The characters hand their animations' camera commands in the same way.
    m_game.m_enemy->CameraEvent()({"move", "6", "7", "720", "0"});
    EXPECT_EQ(CameraPosition().x, 576.0f);
    EXPECT_EQ(CameraSize(), 720.0f);

    // Commands that are not the camera's own never finish.
    done = false;
    // The capture must exist before the command is issued, or the message naming it would be
    // missed.
    engine::LogCapture log;
    m_game.m_core->SetupScenarioCamera({"spin", "1"}, [&] { done = true; });
    m_game.m_board.Frames(3);
    EXPECT_FALSE(done);
    EXPECT_TRUE(log.Contains("spin"));
}

TEST_F(GameCoreCameraTest, AShakeStaysWithinItsAmplitudeAndLeavesTheFrontLayerStill) {
    // The curve falls from 1 to 0, fading the shake out over its half second; the 40-frame cap
    // leaves room beyond the 30 frames expected.
    m_game.m_core->SetCameraShakeCurve(engine::Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
    bool done = false;
    m_game.m_core->SetupScenarioCamera({"shake", "8", "0.5"}, [&] { done = true; });
    bool moved = false;
    for (int frame = 0; frame < 40 && !done; ++frame) {
        m_game.m_board.Frames(1);
        const engine::Vector3 position = CameraPosition();
        EXPECT_GE(position.x - 960.0f, -8.0f);
        EXPECT_LE(position.x - 960.0f, 9.0f);
        EXPECT_GE(position.y + 960.0f, -8.0f);
        EXPECT_LE(position.y + 960.0f, 9.0f);
        moved = moved || position.x != 960.0f || position.y != -960.0f;
        EXPECT_EQ(m_game.m_front->LocalPosition().x, -960.0f);
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(moved);
}

TEST_F(GameCoreCameraTest, TheCameraPhaseLastsAsLongAsTheMove) {
    for (const auto& [speed, frames] :
         std::vector<std::pair<SpeedType, int>>{{SpeedType::HIGH, 6}, {SpeedType::LOW, 24}}) {
        m_game.m_core->DragEvent(m_game.Move(DirType::RIGHT, speed));
        int count = 0;
        // A negative phase index means no turn is running; the cap keeps a stuck phase from
        // hanging the test.
        while (m_game.m_core->PhaseIndex() >= 0 && count < 100) {
            m_game.m_board.Frames(1);
            ++count;
        }
        // The glide applies its last step in frame n and reports at the start of the next.
        EXPECT_EQ(count, frames) << static_cast<int>(speed);
        // The second pass starts where the first ended, so the target is taken from the player's
        // current cell.
        EXPECT_EQ(CameraPosition().x, static_cast<float>(m_game.m_player->m_grid.x * 96));
    }
}

}  // namespace
}  // namespace kw
