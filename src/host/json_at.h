#pragma once
// Moved below the families; this name stays until every includer is updated.
#include "foundation/json_at.h"
