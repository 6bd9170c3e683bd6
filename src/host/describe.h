#pragma once
// A package's controllers as the authoring tool lists them.
#include <filesystem>
#include <ostream>

namespace fxkit {
// Throws LoadError on an invalid package.
void describePackage(const std::filesystem::path& dir, std::ostream& out, bool json);
}  // namespace fxkit
