#pragma once
// The workbench's page, compiled in from the files of src/host/studio/page (a build step
// turns them into a source file): nothing is read from the source tree at run time.
#include <string>

namespace fxkit {
// The page with its style and script in place.
const std::string& studioPage();
}  // namespace fxkit
