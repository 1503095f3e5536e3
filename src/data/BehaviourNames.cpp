/*
 * Linear, case-sensitive searches through the header's two name tables.
 */
#include "data/BehaviourNames.h"

#include <algorithm>

namespace kw {

int BehaviourNames::SpecialSelectorIndex(std::string_view _selector) {
    // The distance from the start is the index: "B03" gives 2.
    const auto found = std::find(kSpecialSelectors.begin(), kSpecialSelectors.end(), _selector);
    return found != kSpecialSelectors.end() ? static_cast<int>(found - kSpecialSelectors.begin())
                                            : -1;
}

bool BehaviourNames::IsMovementCode(std::string_view _code) {
    return std::find(kMovementCodes.begin(), kMovementCodes.end(), _code) != kMovementCodes.end();
}

}  // namespace kw
