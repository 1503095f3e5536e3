#pragma once

#include <string>
#include <vector>

namespace kw {

class ContentSource;

// The ways on through the dungeon: from every dungeon map that a big tree or a path leads to,
// the next-floor exits, the guardians whose fall opens one and the map exits are followed to
// the end. A region has to end at the map that plays the ending scenario; a way on that comes
// back to a map already passed (the player would walk in circles) or that stops on a map with
// no way on is reported at the map's row. Maps without any way on (the training grove, the
// camp's side maps) are no region and are left alone.
class RegionChains {
public:
    // One line per problem, as the lint reports them.
    static std::vector<std::string> Check(const ContentSource& _source);
};

}  // namespace kw
