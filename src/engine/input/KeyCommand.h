#pragma once

namespace engine {

// What a key, a controller button or the stick asks for, whatever device it came from. The eight
// moves run clockwise from up.
enum class KeyCommand {
    NONE,
    MOVE_UP,
    MOVE_UP_RIGHT,
    MOVE_RIGHT,
    MOVE_DOWN_RIGHT,
    MOVE_DOWN,
    MOVE_DOWN_LEFT,
    MOVE_LEFT,
    MOVE_UP_LEFT,
    TURN,  // held: a move turns in place instead of stepping
    ATTACK,
    ITEM_1,
    ITEM_2,
    ITEM_3,
    ITEM_4,
    ITEM_5,
    BACK,
    MENU,
    AUTO,  // toggles playing by itself (debug screens)
    FULL_SCREEN,
    SCREENSHOT,
};

// Which of the eight moves a command is, 0 (up) to 7 (up-left) clockwise; -1 for the others.
constexpr int MoveDirection(KeyCommand _command) {
    const int index = static_cast<int>(_command) - static_cast<int>(KeyCommand::MOVE_UP);
    return index >= 0 && index < 8 ? index : -1;
}

}  // namespace engine
