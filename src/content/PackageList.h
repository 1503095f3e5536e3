#pragma once

#include <string>
#include <vector>

namespace kw {

// The entry paths of a package file in package order; throws ContentError when the file does
// not open as a package.
std::vector<std::string> PackageList(const std::string& _file);

}  // namespace kw
