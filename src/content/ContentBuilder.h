#pragma once

#include <filesystem>
#include <string>

namespace kw {

class ContentSource;

// Makes the shipped content packages from a content folder. The packages depend only on the
// content: the same folder always gives the same bytes.
class ContentBuilder {
public:
    // The packages a build makes; tools and tests that need only some ask for those.
    enum Part : unsigned {
        MASTER = 1u << 0,  // masterdata
        BUNDLE = 1u << 1,  // bundledata
        SOUND = 1u << 2,   // sounddata (synthesised: the slowest part)
        ALL = MASTER | BUNDLE | SOUND,
    };

    struct Summary {
        size_t masterEntries = 0;
        size_t bundleEntries = 0;  // 0: no bundle package was written
        bool sound = false;        // sounddata was written
    };

    // Writes the asked-for packages into _out: masterdata; bundledata when the content has a
    // board priority grid; sounddata. Throws ContentError on bad content or an unwritable
    // folder.
    static Summary Build(const std::filesystem::path& _source, const std::filesystem::path& _out,
                         unsigned _parts = ALL);
    // Parses a comma-separated list of part names ("master,bundle,sound"); throws ContentError
    // on an unknown name.
    static unsigned ParseParts(const std::string& _list);

    // The master-data package of already read content, as bytes.
    static std::string MasterPackage(const ContentSource& _source);
};

}  // namespace kw
