/*
 * Checks a new vector of reshape degrees, stores it whole and traces it under the owning entity's
 * name.
 */
#include "engine/services/face_reshape_component.h"

#include <cmath>
#include <string>

#include "engine/entity.h"
#include "engine/scene.h"

namespace fxkit {

void FaceReshape::setDegrees(std::vector<double> degrees) {
  Entity* e = entity();
  // Without an entity or a scene there is no hub: the degrees are still checked and stored, but
  // nothing is reported.
  TraceHub* hub = e && e->scene() ? &e->scene()->trace() : nullptr;
  // As for materials and features: a NaN or infinite degree drops the whole write.
  for (std::size_t i = 0; i < degrees.size(); ++i) {
    if (std::isfinite(degrees[i])) continue;
    if (hub)
      hub->droppedNonFinite("face reshape of entity \"" + (e ? e->name() : std::string()) + "\"",
                            "degrees[" + std::to_string(i) + "]", numberForMessage(degrees[i]));
    return;
  }
  degrees_ = std::move(degrees);
  // A hub implies an entity, so `e` can be used below unchecked.
  if (!hub || !hub->wants(TraceOp::Reshape)) return;
  TraceRecord r{"reshape", {}};
  r.add("entity", e->name()).add("degrees", ValueList(degrees_.begin(), degrees_.end()));
  hub->emit(r);
}

}  // namespace fxkit
