#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
        ART = 1u << 2,     // ssdata, and the icon lists and tile sets of bundledata (drawn)
        SOUND = 1u << 3,   // sounddata (synthesised)
        ALL = MASTER | BUNDLE | ART | SOUND,
    };

    struct Summary {
        size_t masterEntries = 0;
        size_t bundleEntries = 0;  // 0: no bundle package was written
        size_t spriteEntries = 0;  // ssdata entries; 0: not written
        bool sound = false;        // sounddata was written
        bool versionData = false;  // versiondata was written (all four packages are there)
        bool storage = false;      // the storage folder was written
    };

    // Writes the asked-for packages into _out: masterdata; bundledata (the board priority grid,
    // with ART also the icon lists and tile sets); ssdata (ART); sounddata. Throws ContentError on
    // bad content or an unwritable folder. Content that only lint refuses is packed as it is
    // (tests pack such content to see how the game copes): the tool runs Check first. When all four
    // packages are then in _out (built now or earlier), also writes their version record
    // _out/versiondata and, with a _storage folder, copies the five into _storage/Release_Android/
    // (ContentRelease).
    static Summary Build(const std::filesystem::path& _source, const std::filesystem::path& _out,
                         unsigned _parts = ALL, const std::filesystem::path& _storage = {});
    // Throws ContentError listing every problem ContentLint finds in _source, as the content
    // tool's build does before it writes anything: packages of such content would be refused by
    // the game at start-up, or played with the fault, far from the cell at fault.
    static void Check(const std::filesystem::path& _source);
    // Parses a comma-separated list of part names ("master,bundle,art,sound"); throws ContentError
    // on an unknown name.
    static unsigned ParseParts(const std::string& _list);

    // The interface templates of content/ui/ as bundle entries "ui/<Name>.json", each checked
    // by building it with every widget the game knows. Throws ContentError naming the file and
    // the JSON path of the first template that does not build.
    static std::vector<std::pair<std::string, std::string>> UiTemplates(
        const std::filesystem::path& _source);

    // The master-data package of already read content, as bytes.
    static std::string MasterPackage(const ContentSource& _source);

private:
    static Summary BuildPackages(const std::filesystem::path& _source,
                                 const std::filesystem::path& _out, unsigned _parts);
};

}  // namespace kw
