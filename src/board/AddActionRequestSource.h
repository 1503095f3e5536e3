#pragma once

namespace kw {

// A manager that may want to act again in the running phase (the player with attack indexes left to
// play, enemies or gimmicks with an attack still pending). The turn engine asks the player, then
// the enemies, then the gimmicks before it goes on to the next phase.
class AddActionRequestSource {
public:
    virtual ~AddActionRequestSource() = default;

    virtual bool IsAddActionRequest() const = 0;

protected:
    AddActionRequestSource() = default;
    AddActionRequestSource(const AddActionRequestSource&) = default;
    AddActionRequestSource& operator=(const AddActionRequestSource&) = default;
};

}  // namespace kw
