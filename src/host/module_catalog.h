#pragma once
// The catalog as `fxkit modules` lists it: per family, each module id with its kind, the
// classes it exports and, per class, the event keys it declares and its properties.
#include <ostream>
#include <string>

#include "foundation/json_at.h"

namespace fxkit {

Json modulesJson();
// Lines for people.
void printModules(std::ostream& out);
// One table per family: docs/packages.md holds this between its catalog markers.
std::string modulesMarkdown();

}  // namespace fxkit
