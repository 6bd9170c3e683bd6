#pragma once
// Moved below the families; this name stays until every includer is updated.
#include "foundation/load_error.h"
