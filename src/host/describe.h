#pragma once
// A package's controllers as the authoring tool lists them.
#include <filesystem>
#include <ostream>

#include "foundation/module.h"

namespace fxkit {
// Throws LoadError on an invalid package. `modules`: where its classes resolve (null: the
// catalog's).
void describePackage(const std::filesystem::path& dir, std::ostream& out, bool json,
                     const ModuleRegistry* modules = nullptr);
}  // namespace fxkit
