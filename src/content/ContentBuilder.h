#pragma once

#include <filesystem>
#include <string>

namespace kw {

class ContentSource;

// Makes the shipped content packages from a content folder. The packages depend only on the
// content: the same folder always gives the same bytes.
class ContentBuilder {
public:
    struct Summary {
        size_t masterEntries = 0;
        size_t bundleEntries = 0;  // 0: no bundle package was written
    };

    // Writes <out>/masterdata and, when the content has a board priority grid,
    // <out>/bundledata. Throws ContentError on bad content or an unwritable folder.
    static Summary Build(const std::filesystem::path& _source, const std::filesystem::path& _out);

    // The master-data package of already read content, as bytes.
    static std::string MasterPackage(const ContentSource& _source);
};

}  // namespace kw
