#pragma once

#include <array>
#include <string_view>

namespace kw {

// The names an AI type cell may use, in one place for the behaviours that act on them and for
// the content lint that checks the sheets (which knows the game only down to these tables).
class BehaviourNames {
public:
    // The values of AI field 2 that name a behaviour class of their own: the seven bosses and the
    // caller. The behaviour factory keeps one maker per entry, in this order.
    static constexpr std::array<std::string_view, 8> kSpecialSelectors = {
        "B01", "B02", "B03", "B04", "B05", "B06", "B07", "S01"};
    // The movement codes the next-cell strategies know; any other code stays in place.
    static constexpr std::array<std::string_view, 10> kMovementCodes = {
        "C", "B01", "B04", "C2", "R", "B05", "W0", "W4", "B06", "S01"};

    // The position of _selector in kSpecialSelectors; -1 for a value of the standard behaviour.
    static int SpecialSelectorIndex(std::string_view _selector);
    // Whether AI field 2 value _selector names a class of its own (a boss or the caller).
    static bool IsSpecialSelector(std::string_view _selector) {
        return SpecialSelectorIndex(_selector) >= 0;
    }
    // Whether the next-cell strategies know movement code _code.
    static bool IsMovementCode(std::string_view _code);
};

}  // namespace kw
