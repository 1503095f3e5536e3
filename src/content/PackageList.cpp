/*
 * Opens a package file just long enough to hand back its entry paths, turning a failed open into a
 * ContentError.
 */
#include "content/PackageList.h"

#include "content/ContentError.h"
#include "engine/files/Package.h"

namespace kw {

std::vector<std::string> PackageList(const std::string& _file) {
    engine::PackageOpenResult opened = engine::Package::OpenFile(_file);
    if (!opened.package) {
        throw ContentError(opened.error);
    }
    return opened.package->EntryPaths();
}

}  // namespace kw
